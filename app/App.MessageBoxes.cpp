#include "App.MessageBoxes.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace app {

namespace {

struct TButtonMap {
  TMsgDlgBtn Button;
  QMessageBox::StandardButton Standard;
};
constexpr TButtonMap buttonMap[] = {
    {mbYes, QMessageBox::Yes},         {mbNo, QMessageBox::No},           {mbOK, QMessageBox::Ok},
    {mbCancel, QMessageBox::Cancel},   {mbAbort, QMessageBox::Abort},     {mbRetry, QMessageBox::Retry},
    {mbIgnore, QMessageBox::Ignore},   {mbAll, QMessageBox::YesToAll},    {mbNoToAll, QMessageBox::NoToAll},
    {mbYesToAll, QMessageBox::YesToAll}, {mbHelp, QMessageBox::Help},     {mbClose, QMessageBox::Close},
};

class TQtMessageBoxes : public IMessageBoxes {
 public:
  TMsgDlgBtn ShowBox(const std::string& Caption, const std::string& Text, TMsgDlgType DlgType,
                     TMsgDlgButtons Buttons) override {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QString::fromStdString(Caption));
    box.setText(QString::fromStdString(Text));
    switch (DlgType) {
      case mtWarning: box.setIcon(QMessageBox::Warning); break;
      case mtError: box.setIcon(QMessageBox::Critical); break;
      case mtInformation: box.setIcon(QMessageBox::Information); break;
      case mtConfirmation: box.setIcon(QMessageBox::Question); break;
      case mtCustom: box.setIcon(QMessageBox::NoIcon); break;
    }
    if (Buttons.IsEmpty()) Buttons.Include(mbOK);
    QList<QPair<QAbstractButton*, TMsgDlgBtn>> added;
    for (const TButtonMap& m : buttonMap)
      if (Buttons.Contains(m.Button)) {
        // "All" has no standard button of its own.
        QAbstractButton* b = m.Button == mbAll ? box.addButton("Все", QMessageBox::AcceptRole)
                                               : box.addButton(m.Standard);
        // Qt's Russian translation keeps "OK" in Latin letters.
        if (m.Button == mbOK) b->setText("ОК");
        added.append({b, m.Button});
      }
    box.exec();
    for (const auto& [button, id] : added)
      if (box.clickedButton() == button) return id;
    return Buttons.Contains(mbCancel) ? mbCancel : added.front().second;
  }

  bool AskFileName(TFileDialogKind Kind, const std::string& Caption, const std::string& Folder,
                   const std::string& Filter, std::string& FileName) override {
    const QString name =
        Kind == fdkOpen
            ? QFileDialog::getOpenFileName(QApplication::activeWindow(), QString::fromStdString(Caption),
                                           QString::fromStdString(Folder), QString::fromStdString(Filter))
            : QFileDialog::getSaveFileName(QApplication::activeWindow(), QString::fromStdString(Caption),
                                           QString::fromStdString(Folder), QString::fromStdString(Filter));
    if (name.isEmpty()) return false;
    FileName = name.toStdString();
    return true;
  }

  bool AskFileNameWithFilter(TFileDialogKind Kind, const std::string& Caption, const std::string& Folder,
                             const std::string& Filter, std::string& FileName, int32_t& FilterIndex) override {
    const QStringList filters = QString::fromStdString(Filter).split(";;");
    QString selected = FilterIndex >= 1 && FilterIndex <= filters.size() ? filters[FilterIndex - 1] : QString();
    QString start = QString::fromStdString(Folder);
    if (!FileName.empty()) start = start.isEmpty() ? QString::fromStdString(FileName)
                                                   : start + "/" + QString::fromStdString(FileName);
    const QString name =
        Kind == fdkOpen
            ? QFileDialog::getOpenFileName(QApplication::activeWindow(), QString::fromStdString(Caption), start,
                                           QString::fromStdString(Filter), &selected)
            : QFileDialog::getSaveFileName(QApplication::activeWindow(), QString::fromStdString(Caption), start,
                                           QString::fromStdString(Filter), &selected,
                                           QFileDialog::DontConfirmOverwrite);
    if (name.isEmpty()) return false;
    FileName = name.toStdString();
    const int32_t index = int32_t(filters.indexOf(selected));
    if (index >= 0) FilterIndex = index + 1;
    return true;
  }
};

std::unique_ptr<IMessageBoxes>& installed() {
  static std::unique_ptr<IMessageBoxes> boxes;
  return boxes;
}

}  // namespace

IMessageBoxes& MessageBoxes() {
  std::unique_ptr<IMessageBoxes>& boxes = installed();
  if (!boxes) boxes = std::make_unique<TQtMessageBoxes>();
  return *boxes;
}

std::unique_ptr<IMessageBoxes> SetMessageBoxes(std::unique_ptr<IMessageBoxes> Boxes) {
  std::unique_ptr<IMessageBoxes> previous = std::move(installed());
  installed() = std::move(Boxes);
  return previous;
}

}  // namespace app
