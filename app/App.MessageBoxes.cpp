#include "App.MessageBoxes.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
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

// The file dialog's sizes and dates in Russian. Qt's file model writes them in the system's locale, which on a
// machine set to another language (or to none) reads "15 Dec" and "KiB"; the rest of the dialog is translated.
class TRussianFileDetails : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& Index, int Role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (files && Index.isValid() && Role == Qt::DisplayRole) {
      const QModelIndex source = mapToSource(Index);
      const QLocale russian(QLocale::Russian, QLocale::Russia);
      // "КБ", "МБ": Qt's Russian data have no letters of their own for the binary units ("KiB").
      if (Index.column() == 1 && !files->isDir(source))
        return russian.formattedDataSize(files->size(source), 2, QLocale::DataSizeTraditionalFormat);
      if (Index.column() == 3) return russian.toString(files->lastModified(source), QLocale::ShortFormat);
    }
    return QIdentityProxyModel::data(Index, Role);
  }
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
    const QString name = askFile(Kind, QString::fromStdString(Caption), QString::fromStdString(Folder),
                                 QString::fromStdString(Filter), nullptr, {});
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
        askFile(Kind, QString::fromStdString(Caption), start, QString::fromStdString(Filter), &selected,
                Kind == fdkOpen ? QFileDialog::Options() : QFileDialog::Options(QFileDialog::DontConfirmOverwrite));
    if (name.isEmpty()) return false;
    FileName = name.toStdString();
    const int32_t index = int32_t(filters.indexOf(selected));
    if (index >= 0) FilterIndex = index + 1;
    return true;
  }

 private:
  // The open or save dialog from Start (a folder, or a file in it), with its sizes and dates in Russian; an empty
  // name when it is cancelled. Selected, when given, is the filter shown first and then the one chosen.
  static QString askFile(TFileDialogKind Kind, const QString& Caption, const QString& Start, const QString& Filter,
                         QString* Selected, QFileDialog::Options Options) {
    QFileDialog dialog(QApplication::activeWindow(), Caption, Start, Filter);
    dialog.setOptions(Options);
    dialog.setAcceptMode(Kind == fdkOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(Kind == fdkOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (Selected && !Selected->isEmpty()) dialog.selectNameFilter(*Selected);
    dialog.setProxyModel(new TRussianFileDetails(&dialog));
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return {};
    if (Selected) *Selected = dialog.selectedNameFilter();
    return files.first();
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
