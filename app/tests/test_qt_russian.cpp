// Qt's own dialogs as the program shows them: the open dialog and a question box, with Qt's Russian texts
// installed as at start-up, carry no English word of Qt's standard texts.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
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

// Runs Show (which shows a modal dialog and returns when it is closed); once the dialog is up, its picture
// is saved as Picture and its texts are read, then it is closed.
QStringList textsOfModal(const std::function<void()>& Show, const char* Picture) {
  QStringList texts;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    poll.stop();
    QApplication::processEvents();
    QDir().mkpath(RV_SCREENSHOT_DIR);
    dialog->grab().save(QString(RV_SCREENSHOT_DIR "/") + Picture);
    texts = textsOf(dialog);
    dialog->reject();
  });
  poll.start();
  Show();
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

}  // namespace
}  // namespace app
