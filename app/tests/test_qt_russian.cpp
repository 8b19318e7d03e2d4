// Qt's own dialogs as the program shows them: the open dialog and a question box, with Qt's Russian texts
// installed as at start-up, carry no English word of Qt's standard texts.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "App.MessageBoxes.h"
#include "App.Program.h"

namespace app {
namespace {

// Every text a user can read on the dialog: title, labels, buttons and their hints, combo items, headers.
QStringList textsOf(QWidget* Dialog) {
  QStringList texts{Dialog->windowTitle()};
  for (QLabel* l : Dialog->findChildren<QLabel*>())
    if (l->isVisible()) texts << l->text();
  for (QAbstractButton* b : Dialog->findChildren<QAbstractButton*>())
    if (b->isVisible()) texts << b->text() << b->toolTip();
  for (QComboBox* c : Dialog->findChildren<QComboBox*>())
    if (c->isVisible())
      for (int i = 0; i < c->count(); ++i) texts << c->itemText(i);
  for (QLineEdit* e : Dialog->findChildren<QLineEdit*>())
    if (e->isVisible()) texts << e->placeholderText();
  for (QHeaderView* h : Dialog->findChildren<QHeaderView*>())
    if (h->isVisible() && h->model())
      for (int i = 0; i < h->count(); ++i) texts << h->model()->headerData(i, h->orientation()).toString();
  return texts;
}

// The English words of Qt's standard dialogs and buttons, found as whole words (without accelerators).
QStringList englishWordsIn(const QStringList& Texts) {
  static const char* const words[] = {"Look in", "File name", "Files of type", "Cancel", "Open", "Save", "Yes",
                                      "No", "OK", "Back", "Forward", "Parent Directory", "Create New Folder",
                                      "List View", "Detail View", "Name", "Size", "Type", "Date Modified",
                                      "Recent Places", "Computer", "Abort", "Retry", "Ignore", "Close"};
  QStringList found;
  for (QString text : Texts) {
    text.remove('&');
    for (const char* word : words)
      if (text.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QLatin1String(word)))))
        found << QStringLiteral("%1 (in \"%2\")").arg(QLatin1String(word), text);
  }
  return found;
}

// Runs Show (which shows a modal dialog and returns when it is closed); while the dialog is up, Look is asked
// every 20 ms until it answers True or 10 s have passed, then the dialog is closed.
void lookAtModal(const std::function<void()>& Show, const std::function<bool(QDialog*)>& Look) {
  QTimer poll;
  poll.setInterval(20);
  int32_t polls = 0;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    QApplication::processEvents();
    if (!Look(dialog) && ++polls < 500) return;
    poll.stop();
    dialog->reject();
  });
  poll.start();
  Show();
}

// Runs Show; once the dialog is up, its picture is saved as Picture and its texts are read.
QStringList textsOfModal(const std::function<void()>& Show, const char* Picture) {
  QStringList texts;
  lookAtModal(Show, [&](QDialog* dialog) {
    QDir().mkpath(RV_SCREENSHOT_DIR);
    dialog->grab().save(QString(RV_SCREENSHOT_DIR "/") + Picture);
    texts = textsOf(dialog);
    return true;
  });
  return texts;
}

TEST(QtRussianTexts, StandardDialogsShowNoEnglishWordOfQt) {
  const TQtRussianTexts russian;
  ASSERT_TRUE(russian.IsInstalled()) << "Qt's Russian translation (qt6-translations-l10n) is not installed";
  QTemporaryDir dir;
  std::string name;
  const QStringList open = textsOfModal(
      [&] { MessageBoxes().AskFileName(fdkOpen, "", dir.path().toStdString(), "Проект Ruvolt Pro (*.rvpx)", name); },
      "qt_russian_open_dialog.png");
  ASSERT_FALSE(open.isEmpty());
  EXPECT_EQ(englishWordsIn(open), QStringList()) << open.join(" | ").toStdString();

  const QStringList question = textsOfModal(
      [&] { MessageBoxes().ShowBox("Внимание!", "Проект не сохранен. Сохранить?", mtConfirmation,
                                   TMsgDlgButtons{mbYes, mbNo, mbCancel}); },
      "qt_russian_question_box.png");
  ASSERT_FALSE(question.isEmpty());
  EXPECT_EQ(englishWordsIn(question), QStringList()) << question.join(" | ").toStdString();
  EXPECT_TRUE(question.contains("&Да") || question.contains("Да")) << question.join(" | ").toStdString();

  const QStringList message = textsOfModal(
      [&] { MessageBoxes().ShowBox("Ошибка", "Файл не открывается", mtError, TMsgDlgButtons{mbOK}); },
      "qt_russian_error_box.png");
  EXPECT_EQ(englishWordsIn(message), QStringList()) << message.join(" | ").toStdString();
}

// Qt's Russian translation keeps the standard button "OK" in Latin letters: Qt's own boxes (a file dialog's
// warning) and button rows read "ОК" in Cyrillic ones.
TEST(QtRussianTexts, QtsOwnOkButtonsReadInCyrillic) {
  const TQtRussianTexts russian;
  ASSERT_TRUE(russian.IsInstalled());
  QMessageBox box(QMessageBox::Warning, "Открыть", "Файл не найден.", QMessageBox::Ok);
  EXPECT_EQ(box.button(QMessageBox::Ok)->text().toStdString(), "ОК");
  QDialogButtonBox row(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  EXPECT_EQ(row.button(QDialogButtonBox::Ok)->text().remove('&').toStdString(), "ОК");
  EXPECT_EQ(row.button(QDialogButtonBox::Cancel)->text().remove('&').toStdString(), "Отмена");
}

// The open dialog's details of a file of 3000 bytes changed on 15 December 2026: its size and date read in
// Russian ("15.12.2026", no "Dec" and no "KiB"), whatever the machine's locale.
TEST(QtRussianTexts, FileDialogSizesAndDatesReadInRussian) {
  const TQtRussianTexts russian;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("plan.rvpx");
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(3000, 'x'));
  }
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 12, 15), QTime(12, 7)), QFileDevice::FileModificationTime));
  }
  QString size, date;
  std::string name;
  lookAtModal(
      [&] { MessageBoxes().AskFileName(fdkOpen, "", dir.path().toStdString(), "Проект Ruvolt Pro (*.rvpx)", name); },
      [&](QDialog* dialog) {
        for (QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>()) {
          QAbstractItemModel* model = view->model();
          if (!model || model->columnCount(view->rootIndex()) < 4) continue;
          for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
            if (model->index(row, 0, view->rootIndex()).data().toString() != "plan.rvpx") continue;
            size = model->index(row, 1, view->rootIndex()).data().toString();
            date = model->index(row, 3, view->rootIndex()).data().toString();
          }
        }
        return !size.isEmpty() && !date.isEmpty();
      });
  ASSERT_FALSE(size.isEmpty()) << "the file is not listed";
  const QRegularExpression latin("[A-Za-z]");
  EXPECT_FALSE(size.contains(latin)) << size.toStdString();
  EXPECT_FALSE(date.contains(latin)) << date.toStdString();
  EXPECT_TRUE(size.startsWith("2,9")) << size.toStdString();
  EXPECT_TRUE(date.startsWith("15.12.")) << date.toStdString();
}

}  // namespace
}  // namespace app
