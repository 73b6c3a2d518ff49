#include "VpEditSearch.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "VpEdit.h"
#include "VpEditScopes.h"

namespace vp {

void TVpEditSearch::SetPattern(std::string_view value) {
  if (value != pattern_) {
    pattern_.assign(value);
    ready_ = false;
  }
  results_.clear();
}

void TVpEditSearch::SetSensitive(bool value) {
  if (value == sensitive_) return;
  sensitive_ = value;
  ready_ = false;
}

void TVpEditSearch::Prepare() {
  if (pattern_.empty()) throw EVpSearchError("Pattern is empty");
  const std::size_t m = pattern_.size();
  folded_.resize(m);
  for (std::size_t j = 0; j < m; ++j)
    folded_[j] = static_cast<char>(F(static_cast<unsigned char>(pattern_[j])));
  shift_.fill(m + 1);
  for (std::size_t j = 0; j < m; ++j)
    shift_[static_cast<unsigned char>(folded_[j])] = m - j;
  // The distance to the nearest earlier occurrence of the pattern's last character.
  lookAt_ = m;
  for (std::size_t k = 1; k < m; ++k) {
    if (folded_[m - 1 - k] == folded_[m - 1]) {
      lookAt_ = k;
      break;
    }
  }
  ready_ = true;
}

bool TVpEditSearch::IsWholeWord(std::string_view text, std::size_t start) const {
  const std::size_t end = start + pattern_.size();
  if (start > 0 && !IsDelimiter(static_cast<unsigned char>(text[start - 1]))) return false;
  return end >= text.size() || IsDelimiter(static_cast<unsigned char>(text[end]));
}

int TVpEditSearch::FindAll(std::string_view text) {
  if (!ready_) Prepare();
  results_.clear();
  const std::size_t n = text.size(), m = folded_.size();
  if (n < m) return 0;
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  const auto last = static_cast<unsigned char>(folded_[m - 1]);
  // run: index of the text character under the pattern's last character.
  std::size_t run = m - 1;
  while (run < n) {
    if (F(t[run]) != last) {
      const unsigned char behind = run + 1 < n ? t[run + 1] : 0;
      run += shift_[F(behind)];
      continue;
    }
    const std::size_t start = run + 1 - m;
    std::size_t j = 0;
    while (j < m && F(t[start + j]) == static_cast<unsigned char>(folded_[j]))
      ++j;
    if (j == m && (!wholeWord_ || IsWholeWord(text, start))) {
      results_.push_back(static_cast<int>(start) + 1);
      run += m;  // matches never overlap
      continue;
    }
    run += lookAt_;
    if (run >= n) break;
    run += shift_[F(t[run])] - 1;
  }
  return static_cast<int>(results_.size());
}

int TVpEditSearch::Results(int index) const {
  return index >= 0 && index < ResultCount() ? results_[static_cast<std::size_t>(index)] : 0;
}

void TVpEditSearch::FixResults(int position, int delta) {
  for (auto it = results_.rbegin(); it != results_.rend() && *it > position; ++it)
    *it -= delta;
}

// ---------------------------------------------------------------------------------------------

int TCustomVpEdit::SearchReplace(std::string_view search, std::string_view replace,
                                 TVpSearchFlags flags) {
  if (search.empty()) return 0;
  bool prompt = flags.Contains(sfPrompt);
  bool replacing = flags.Contains(sfReplace) || flags.Contains(sfReplaceAll);
  bool replaceAll = flags.Contains(sfReplaceAll);
  const bool backwards = flags.Contains(sfBackwards);
  const bool fromCaret = !flags.Contains(sfEntireScope);
  const bool selectedOnly = flags.Contains(sfSelectedOnly) && HasSelection();

  TVpEditPosition start, end;
  if (selectedOnly) {
    start = SelFirst();
    end = SelLast();
    if (selection_.Mode() == smLine) {
      start.Column = 1;
      end.Column = LineLength(end.Line) + 1;
    } else if (selection_.Mode() == smColumn && start.Column > end.Column) {
      std::swap(start.Column, end.Column);
    }
  } else {
    const int lastLine = std::max(1, LineCount());
    start = {1, 1};
    end = {LineLength(lastLine) + 1, lastLine};
    if (fromCaret) (backwards ? end : start) = CaretXY();
  }
  const TVpSelectionMode mode = selectedOnly ? selection_.Mode() : smNormal;

  search_->SetSensitive(flags.Contains(sfMatchCase));
  search_->SetWholeWord(flags.Contains(sfWholeWord));
  search_->SetPattern(search);
  const int m = static_cast<int>(search.size());
  const int replaceLength = static_cast<int>(replace.size());

  int count = 0;
  // One repaint for a replace-all; while the user is asked about each match, the match is shown
  // selected at once (the lock starts when the answer is "all").
  std::optional<TVpUpdateLockScope> allLock;
  if (replaceAll && !prompt) allLock.emplace(*this);

  // The right edge of the range on the line being searched; it moves with the line's text as
  // replacements of another length are made on it.
  int endColumn = end.Column;
  auto inRange = [&](int c, int line) {
    switch (mode) {
      case smNormal:
        return !((line == start.Line && c < start.Column) ||
                 (line == end.Line && c + m > endColumn));
      case smColumn:
        return c >= start.Column && c + m <= endColumn;
      case smLine:
        return true;
    }
    return true;
  };

  for (int line = backwards ? end.Line : start.Line;
       line >= start.Line && line <= end.Line && line <= LineCount(); line += backwards ? -1 : 1) {
    const int found = search_->FindAll(lines_->View(line - 1));
    endColumn = end.Column;
    // How far the replacements made so far on this line moved the matches after them.
    int shift = 0;
    int batchTries = 0;
    for (int k = 0; k < found; ++k) {
      // Many matches on one line (a long line of a minified file): those left to visit, but the
      // last, are replaced in one rebuild of the line; the last goes the usual way and leaves
      // the caret and the selection. Tried once more after the first match went the usual way,
      // which may have trimmed trailing blanks that kept the line from being done in one go.
      if (replaceAll && !prompt && batchTries < 2 && found - k > 2) {
        ++batchTries;
        std::vector<int> columns;  // where the matches are now, in visiting order
        int last = k;              // the one left for the usual way
        for (int v = k; v < found; ++v) {
          const int at = search_->Results(backwards ? found - 1 - v : v) + shift;
          if (!inRange(at, line) || at + m > LineLength(line) + 1) continue;
          columns.push_back(at);
          last = v;
        }
        if (columns.size() > 2) {
          columns.pop_back();
          if (backwards) std::reverse(columns.begin(), columns.end());
          if (ReplaceInLine(line, columns, m, replace, backwards)) {
            const int n = static_cast<int>(columns.size());
            count += n;
            k = last;
            if (!backwards) {
              shift += n * (replaceLength - m);
              endColumn += n * (replaceLength - m);
            }
          }
        }
      }
      const int c = search_->Results(backwards ? found - 1 - k : k) + shift;
      // A match that trimming took away with the line's trailing blanks is no longer there.
      if (!inRange(c, line) || c + m > LineLength(line) + 1) continue;
      ++count;
      const TVpEditPosition matchStart{c, line}, matchEnd{c + m, line};
      SetCaretAndSelection(backwards ? matchStart : matchEnd, matchStart, matchEnd);
      if (!replacing) return count;

      TVpReplaceAction action = rpaReplace;
      if (prompt && OnReplaceText) {
        action = rpaCancel;
        OnReplaceText(*this, search, replace, line, c, action);
        if (action == rpaCancel) return count;
      }
      // One replacement, its caret move included, is one command.
      TVpUpdateLockScope step(*this);
      if (action != rpaSkip) {
        if (action == rpaReplaceAll) {
          replaceAll = true;
          prompt = false;
          if (!allLock) allLock.emplace(*this);
        }
        // Only the matched characters are replaced, whatever the selection mode.
        const TVpSelectionMode oldMode = selection_.Mode();
        selection_.SetMode(smNormal);
        SetSelectedText(replace);
        selection_.SetMode(oldMode);
      }
      if (!backwards && action == rpaSkip) {
        SetCaretPos({c + replaceLength, line});
      } else if (!backwards) {
        // The rest of the line follows the replacement, on a line of its own when the
        // replacement held line breaks: the matches still to come moved there.
        const TVpEditPosition after = lastInsertEnd_;
        const int moved = after.Column - (c + m);
        shift += moved;
        if (after.Line != line && line != end.Line)
          endColumn = end.Column;
        else
          endColumn += moved;
        end.Line += after.Line - line;
        line = after.Line;
        SetCaretPos(after);
      }
      if (!replaceAll) return count;
    }
  }
  return count;
}

}  // namespace vp
