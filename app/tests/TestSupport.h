// Scripted message boxes, the Russian number format and typed keys for the widget tests.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include "App.MessageBoxes.h"
#include "Common.FormatSettings.h"
#include "Common.Interfaces.h"
#include "Common.Notifier.h"

namespace app::test {

struct TShownBox {
  std::string Caption, Text;
  TMsgDlgType DlgType;
  TMsgDlgButtons Buttons;
};

// Records every box and answers from a script (the first button when the script is empty).
class TScriptedBoxes : public IMessageBoxes {
 public:
  std::vector<TShownBox>& Shown;
  std::deque<TMsgDlgBtn> Answers;
  explicit TScriptedBoxes(std::vector<TShownBox>& AShown) : Shown(AShown) {}
  TMsgDlgBtn ShowBox(const std::string& Caption, const std::string& Text, TMsgDlgType DlgType,
                     TMsgDlgButtons Buttons) override {
    Shown.push_back({Caption, Text, DlgType, Buttons});
    if (!Answers.empty()) {
      const TMsgDlgBtn answer = Answers.front();
      Answers.pop_front();
      return answer;
    }
    for (int b = mbYes; b <= mbClose; ++b)
      if (Buttons.Contains(TMsgDlgBtn(b))) return TMsgDlgBtn(b);
    return mbOK;
  }
  bool AskFileName(TFileDialogKind, const std::string&, const std::string&, const std::string&,
                   std::string&) override {
    return false;
  }

  // A file dialog's answer: cancelled, or the chosen name with the chosen filter (1-based).
  struct TFileAnswer {
    bool Chosen;
    std::string FileName;
    int32_t FilterIndex;
  };
  // What a file dialog was started with.
  struct TAskedFile {
    TFileDialogKind Kind;
    std::string Folder, Filter, StartName;
    int32_t StartFilterIndex;
  };
  std::deque<TFileAnswer> FileAnswers;  // empty: every dialog is cancelled
  std::vector<TAskedFile> AskedFiles;
  bool AskFileNameWithFilter(TFileDialogKind Kind, const std::string&, const std::string& Folder,
                             const std::string& Filter, std::string& FileName, int32_t& FilterIndex) override {
    AskedFiles.push_back({Kind, Folder, Filter, FileName, FilterIndex});
    if (FileAnswers.empty()) return false;
    const TFileAnswer answer = FileAnswers.front();
    FileAnswers.pop_front();
    if (!answer.Chosen) return false;
    FileName = answer.FileName;
    FilterIndex = answer.FilterIndex;
    return true;
  }
};

// Installs scripted boxes for one test and puts the previous ones back.
struct TBoxesGuard {
  std::vector<TShownBox> Shown;
  TScriptedBoxes* Boxes;
  std::unique_ptr<IMessageBoxes> Previous;
  TBoxesGuard() {
    auto boxes = std::make_unique<TScriptedBoxes>(Shown);
    Boxes = boxes.get();
    Previous = SetMessageBoxes(std::move(boxes));
  }
  ~TBoxesGuard() { SetMessageBoxes(std::move(Previous)); }
};

// Russian separators (comma and U+00A0) for one test.
struct TRussianFormat {
  common::TFormatSettings Saved = common::FormatSettings();
  TRussianFormat() {
    common::FormatSettings().DecimalSeparator = ',';
    common::FormatSettings().ThousandSeparator = "\xC2\xA0";
  }
  ~TRussianFormat() { common::FormatSettings() = Saved; }
};

// Key presses with their text, Cyrillic too.
inline void typeText(QWidget* Widget, const QString& Text) {
  for (const QChar ch : Text) {
    const int key = ch.unicode() < 128 ? ch.toUpper().unicode() : int(Qt::Key_unknown);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(Widget, &press);
    QCoreApplication::sendEvent(Widget, &release);
  }
}

// Counts the change events of a project it is registered with.
class TEventCounter : public common::TInterfacedObject, public virtual common::ISubscriber {
 public:
  RV_INTERFACES(common::TInterfacedObject, common::ISubscriber)
  int32_t Events = 0;
  void Notify(const common::IPtr<common::IInterface>&, common::TNotifyType, int32_t, int32_t, int32_t,
              void*) override {
    ++Events;
  }
};

}  // namespace app::test
