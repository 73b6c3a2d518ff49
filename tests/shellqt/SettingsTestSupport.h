// What the settings dialogs' tests use instead of a main window: the editor settings, the
// highlighters, a settings file, and editors that follow the settings the way documents do.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "VpEditWidget.h"
#include "VpEditorSettings.h"
#include "VpHighlighterSet.h"
#include "VpIniFile.h"

namespace vp::test {

class SettingsBench {
 public:
  explicit SettingsBench(const std::string& settingsFile) : ini(settingsFile) {}
  SettingsBench(const SettingsBench&) = delete;
  SettingsBench& operator=(const SettingsBench&) = delete;

  // A new editor in the state a new document starts in, following every change from now on.
  TVpEdit& NewEditor() {
    editors_.push_back(std::make_unique<TVpEdit>());
    settings.Follow(*editors_.back());
    return *editors_.back();
  }
  std::vector<TVpEdit*> Editors() const {
    std::vector<TVpEdit*> all;
    for (const auto& editor : editors_)
      all.push_back(editor.get());
    return all;
  }

  TVpEditorSettings settings;
  TVpHighlighterSet highlighters;
  TVpIniFile ini;

 private:
  // Editors paint with the highlighters: they go first.
  std::vector<std::unique_ptr<TVpEdit>> editors_;
};

}  // namespace vp::test
