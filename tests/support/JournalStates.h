// What the journal's tests and its fuzz target share: a fingerprint of everything a replay must
// give back, and an observer that passes each change of a line list on to a journal and notes the
// text after it.
#pragma once

#include <set>
#include <string>

#include "VpRecoveryJournal.h"

namespace vp::test {

// Everything a replay must give back: the bytes, every line's own break (the last one's shows
// once a line follows it) and how the text is written.
std::string Fingerprint(const TVpEditStringList& lines) {
  std::string f = lines.FileContent();
  f += '|';
  for (int i = 0; i < lines.Count(); ++i)
    f += static_cast<char>('0' + lines.LineTerminator(i));
  f += '|' + lines.FileEncoding().Name() + (lines.FileEncoding().Bom ? "+bom" : "");
  f += static_cast<char>('0' + lines.Encoding());
  f += static_cast<char>('0' + lines.DefaultTerminator());
  f += lines.FinalLineBreak() ? 'F' : 'f';
  f += static_cast<char>('0' + lines.LineBreakFormat());
  return f;
}

// Passes every change on to the journal and notes the text after it: the states a record cut
// anywhere may give back.
class TStates final : public TVpEditStringListObserver {
 public:
  TStates(TVpEditStringList& lines, TVpRecoveryJournal& journal) : lines_(lines), j_(journal) {
    lines.SetObserver(this);
    Note();
  }
  ~TStates() override { lines_.SetObserver(&j_); }
  const std::set<std::string>& States() const { return states_; }

  void LineSpliced(int i, std::size_t at, std::size_t n, std::string_view s) override {
    j_.LineSpliced(i, at, n, s);
    Note();
  }
  void LinePut(int i, std::string_view s) override {
    j_.LinePut(i, s);
    Note();
  }
  void LineInserted(int i, std::string_view s, TVpLineTerminator t) override {
    j_.LineInserted(i, s, t);
    Note();
  }
  void LinesDeleted(int i, int n) override {
    j_.LinesDeleted(i, n);
    Note();
  }
  void EmptyLinesInserted(int i, int n, TVpLineTerminator t) override {
    j_.EmptyLinesInserted(i, n, t);
    Note();
  }
  void LinesExchanged(int a, int b) override {
    j_.LinesExchanged(a, b);
    Note();
  }
  void LinesCleared() override {
    j_.LinesCleared();
    Note();
  }
  void LineTerminatorSet(int i, TVpLineTerminator t) override {
    j_.LineTerminatorSet(i, t);
    Note();
  }
  void FormatChanged(const TVpEditStringList& l) override {
    j_.FormatChanged(l);
    Note();
  }
  void LoadBegun() override { j_.LoadBegun(); }
  void Loaded() override {
    j_.Loaded();
    states_.clear();
    Note();
  }

 private:
  void Note() { states_.insert(Fingerprint(lines_)); }
  TVpEditStringList& lines_;
  TVpRecoveryJournal& j_;
  std::set<std::string> states_;
};

}  // namespace vp::test
