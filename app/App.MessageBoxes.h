// Every message box and file dialog of the program goes through one seam, so that tests can answer them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Common.SmallSet.h"

class QWidget;

namespace app {

enum TMsgDlgType : int32_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : int32_t {
  mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose
};
using TMsgDlgButtons = common::TSmallSet<TMsgDlgBtn>;

enum TFileDialogKind : int32_t { fdkOpen, fdkSave };

class IMessageBoxes {
 public:
  virtual ~IMessageBoxes() = default;
  // Shows a modal box with the icon of DlgType and the buttons; returns the button pressed (a box closed
  // without a button answers mbCancel when it has one, else its first button).
  virtual TMsgDlgBtn ShowBox(const std::string& Caption, const std::string& Text, TMsgDlgType DlgType,
                             TMsgDlgButtons Buttons) = 0;
  // Asks for a file to open or save; Filter is Qt's ("Проекты (*.rvpx);;Все файлы (*)"). False on cancel.
  virtual bool AskFileName(TFileDialogKind Kind, const std::string& Caption, const std::string& Folder,
                           const std::string& Filter, std::string& FileName) = 0;
  // The same with a list of name filters (Qt's, separated by ";;") of which FilterIndex (1-based) is chosen at
  // the start and answered at the end; FileName is the name offered at the start. Without an own version it
  // asks as above and leaves FilterIndex.
  virtual bool AskFileNameWithFilter(TFileDialogKind Kind, const std::string& Caption, const std::string& Folder,
                                     const std::string& Filter, std::string& FileName, int32_t& FilterIndex) {
    (void)FilterIndex;
    return AskFileName(Kind, Caption, Folder, Filter, FileName);
  }
};

// The boxes in use: QMessageBox and QFileDialog over the active window unless another was installed.
IMessageBoxes& MessageBoxes();
// Installs Boxes (nullptr: the default again) and returns the previous one.
std::unique_ptr<IMessageBoxes> SetMessageBoxes(std::unique_ptr<IMessageBoxes> Boxes);

}  // namespace app
