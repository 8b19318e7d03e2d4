// The about box and its update check, against a server of the test's own on the loopback address.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "Common.About.Form.h"
#include "TestSupport.h"

using namespace app;

namespace {

// Answers every request in one of a few ways.
class TLocalServer {
 public:
  enum TMode { smAnswer, smSilent, smDrip, smHugeUnsized };
  TMode Mode = smAnswer;
  QByteArray Status = "200 OK";
  QByteArray Headers;
  QByteArray Body;
  int Requests = 0;

  TLocalServer() {
    FServer.listen(QHostAddress::LocalHost);
    QObject::connect(&FServer, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = FServer.nextPendingConnection()) {
        socket->setParent(&FServer);
        auto request = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
          *request += socket->readAll();
          if (!request->contains("\r\n\r\n")) return;
          request->clear();
          ++Requests;
          answer(socket);
        });
      }
    });
  }
  std::string Address() const { return "http://127.0.0.1:" + std::to_string(FServer.serverPort()); }

  static QByteArray VersionDocument(const QByteArray& Version) {
    return "<?xml version=\"1.0\"?><Korvane><Other><Version>9.9.9.9</Version><Date>x</Date></Other>"
           "<RuvoltPro><Version>" + Version + "</Version><Date>01.02.2026</Date></RuvoltPro></Korvane>";
  }

 private:
  QTcpServer FServer;

  void answer(QTcpSocket* Socket) {
    switch (Mode) {
      case smSilent: return;
      case smAnswer:
        Socket->write("HTTP/1.1 " + Status + "\r\nContent-Type: text/xml\r\nContent-Length: " +
                      QByteArray::number(Body.size()) + "\r\n" + Headers + "Connection: close\r\n\r\n" + Body);
        Socket->disconnectFromHost();
        return;
      case smHugeUnsized:
        Socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + VersionDocument("1.0.0.0") +
                      QByteArray(100 * 1024, ' '));
        Socket->disconnectFromHost();
        return;
      case smDrip: {
        Socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n<Korvane>");
        auto* timer = new QTimer(Socket);
        QObject::connect(timer, &QTimer::timeout, Socket, [Socket] { Socket->write(" "); });
        timer->start(50);
        return;
      }
    }
  }
};

// The proxy variables for one test.
struct TProxyEnvironment {
  static constexpr const char* Names[] = {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY"};
  std::optional<std::string> Saved[4];
  TProxyEnvironment() {
    for (int i = 0; i < 4; ++i) {
      if (const char* v = std::getenv(Names[i])) Saved[i] = v;
      unsetenv(Names[i]);
    }
  }
  ~TProxyEnvironment() {
    for (int i = 0; i < 4; ++i) {
      if (Saved[i]) setenv(Names[i], Saved[i]->c_str(), 1);
      else unsetenv(Names[i]);
    }
  }
};

struct TOpenerGuard {
  std::vector<QUrl> Opened;
  bool Result = true;
  TUrlOpener Previous;
  TOpenerGuard() {
    Previous = SetUrlOpener([this](const QUrl& Url) {
      Opened.push_back(Url);
      return Result;
    });
  }
  ~TOpenerGuard() { SetUrlOpener(std::move(Previous)); }
};

TAboutAddresses someAddresses(const std::string& Server) {
  return {Server, "https://ruvolt.example/pro", "https://maker.example", "https://group.example",
          "support@maker.example", "ООО «Изготовитель»\nтел. +7 000 000-00-00", "ООО «Изготовитель»"};
}

struct UpdateCheck : ::testing::Test {
  TProxyEnvironment Proxy;
  TLocalServer Server;
  test::TBoxesGuard Boxes;
  std::unique_ptr<TCustomAboutForm> Form;

  void Make(const std::string& Address, const std::string& Running = "1.2.10.0") {
    Form = std::make_unique<TCustomAboutForm>(someAddresses(Address));
    Form->Fetcher().IdleMs = 300;
    Form->Fetcher().TotalMs = 800;
    Form->SetBalloonDelay(100);
    Form->Init("Ruvolt Pro", Running, "Ruvolt Pro 1.2.10.0", "Осадки плитных фундаментов", "", "AboutLogo");
  }
  // Runs the event loop until the check ends; answers the ticks of a GUI timer meanwhile.
  int WaitForCheck() {
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(20);
    QCoreApplication::processEvents();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Form->CheckRunning(); }, 5000));
    return ticks;
  }
};

}  // namespace

TEST(VersionNode, ReadsTheProductsElements) {
  std::string version, date;
  EXPECT_TRUE(ReadVersionNode(TLocalServer::VersionDocument("1.2.3.4"), "RuvoltPro", version, date));
  EXPECT_EQ(version, "1.2.3.4");
  EXPECT_EQ(date, "01.02.2026");
  const char* bad[] = {
      "<Korvane><RuvoltPro><Version>1.2</Version></RuvoltPro></Korvane>",                 // no Date
      "<Korvane><Other><Version>1</Version><Date>d</Date></Other></Korvane>",             // no product
      "<Other><RuvoltPro><Version>1</Version><Date>d</Date></RuvoltPro></Other>",         // another root
      "<Korvane><RuvoltPro><Version>1</Version><Date>d</Date></RuvoltPro>",               // not closed
      "<Korvane><X><RuvoltPro><Version>1</Version><Date>d</Date></RuvoltPro></X></Korvane>",  // too deep
      ("<!DOCTYPE Korvane [<!ENTITY v \"1.0\">]><Korvane><RuvoltPro><Version>&v;</Version><Date>d</Date>"
       "</RuvoltPro></Korvane>"),
      "",
  };
  for (const char* document : bad) EXPECT_FALSE(ReadVersionNode(document, "RuvoltPro", version, date)) << document;
}

TEST(VersionUrl, HttpsOrLoopbackOnly) {
  EXPECT_EQ(TVersionFetcher::VersionUrl("updates.example").toString().toStdString(),
            "https://updates.example/downloads/KorvaneLatestVersion.xml");
  EXPECT_EQ(TVersionFetcher::VersionUrl("https://updates.example/").toString().toStdString(),
            "https://updates.example/downloads/KorvaneLatestVersion.xml");
  EXPECT_FALSE(TVersionFetcher::VersionUrl("http://127.0.0.1:8080").isEmpty());
  EXPECT_FALSE(TVersionFetcher::VersionUrl("http://localhost").isEmpty());
  EXPECT_FALSE(TVersionFetcher::VersionUrl("http://[::1]:81").isEmpty());
  for (const char* refused : {"http://updates.example", "ftp://updates.example", "", "file:///etc"})
    EXPECT_TRUE(TVersionFetcher::VersionUrl(refused).isEmpty()) << refused;
}

TEST(ReadSystemProxy, EnvironmentTexts) {
  TProxyEnvironment environment;
  bool found = true;
  std::string host = "x";
  int32_t port = 1;
  ReadSystemProxy(found, host, port);
  EXPECT_FALSE(found);
  struct TCase {
    const char* Name;
    const char* Text;
    const char* Host;
    int32_t Port;
  };
  const TCase cases[] = {
      {"https_proxy", "http=host:8080;https=host:8443", "host", 8080},
      {"HTTPS_PROXY", "host", "host", 0},
      {"http_proxy", "http://host:3128/", "host", 3128},
      {"HTTP_PROXY", "https://host:x/", "", 0},  // no URL: no proxy
  };
  for (const TCase& c : cases) {
    TProxyEnvironment clean;
    setenv(c.Name, c.Text, 1);
    ReadSystemProxy(found, host, port);
    EXPECT_TRUE(found) << c.Text;
    EXPECT_EQ(host, c.Host) << c.Text;
    EXPECT_EQ(port, c.Port) << c.Text;
  }
  setenv("http_proxy", "http://other:1/", 1);
  setenv("https_proxy", "secure:2", 1);
  ReadSystemProxy(found, host, port);
  EXPECT_EQ(host, "secure") << "https_proxy comes first";
}

// Credentials, bracketed IPv6 hosts and paths once gave the user name or "[fd00" as the host and dropped ports.
TEST(ReadSystemProxy, ProxyAddressesAreReadAsUrls) {
  TProxyEnvironment environment;
  struct TCase {
    const char* Text;
    const char* Host;
    int32_t Port;
    const char* User;
    const char* Password;
  } const cases[] = {
      {"http://user:secret@proxy.corp:3128/", "proxy.corp", 3128, "user", "secret"},
      {"http://[fd00::1]:3128", "fd00::1", 3128, "", ""},
      {"proxy.corp:8080/some/path", "proxy.corp", 8080, "", ""},
      {"http://proxy.corp", "proxy.corp", 0, "", ""},
  };
  for (const TCase& c : cases) {
    setenv("https_proxy", c.Text, 1);
    bool found = false;
    std::string host, user, password;
    int32_t port = -1;
    ReadSystemProxy(found, host, port, &user, &password);
    EXPECT_TRUE(found) << c.Text;
    EXPECT_EQ(host, c.Host) << c.Text;
    EXPECT_EQ(port, c.Port) << c.Text;
    EXPECT_EQ(user, c.User) << c.Text;
    EXPECT_EQ(password, c.Password) << c.Text;
  }
}

TEST(ReadSystemProxy, NoProxyIsHonoured) {
  std::optional<std::string> saved[2];
  const char* names[] = {"no_proxy", "NO_PROXY"};
  for (int i = 0; i < 2; ++i) {
    if (const char* v = std::getenv(names[i])) saved[i] = v;
    unsetenv(names[i]);
  }
  EXPECT_FALSE(BypassesProxy("updates.maker.ru"));
  setenv("NO_PROXY", "localhost, .corp.ru,maker.ru:443,[fd00::1]:443,10.0.0.5", 1);
  const std::pair<const char*, bool> hosts[] = {
      {"updates.maker.ru", true}, {"maker.ru", true},     {"MAKER.RU", true},   {"notmaker.ru", false},
      {"srv.corp.ru", true},      {"corp.ru", true},      {"fd00::1", true},    {"[fd00::1]", true},
      {"10.0.0.5", true},         {"10.0.0.55", false},   {"example.com", false}};
  for (const auto& [host, bypassed] : hosts) EXPECT_EQ(BypassesProxy(host), bypassed) << host;
  setenv("no_proxy", "*", 1);
  EXPECT_TRUE(BypassesProxy("example.com"));
  for (int i = 0; i < 2; ++i) {
    if (saved[i]) setenv(names[i], saved[i]->c_str(), 1);
    else unsetenv(names[i]);
  }
}

TEST_F(UpdateCheck, EqualVersionNeedsNoUpdate) {
  Server.Body = TLocalServer::VersionDocument("1.2.10.0");
  Make(Server.Address());
  WaitForCheck();
  EXPECT_EQ(Form->AvailableVersion(), "1.2.10.0");
  EXPECT_EQ(Form->lblAvailableVersion->text().toStdString(), "Последняя версия: 1.2.10.0");
  QTest::qWait(250);
  EXPECT_FALSE(Form->BalloonShown());

  Form->CheckForUpdates();
  WaitForCheck();
  EXPECT_EQ(Server.Requests, 2) << "one request at start, one for the manual check";
  ASSERT_EQ(Boxes.Shown.size(), 1u);
  EXPECT_EQ(Boxes.Shown[0].Text, "Последняя доступная версия программы 1.2.10.0\nОбновление не требуется.");
  EXPECT_FALSE(Form->BalloonShown());
}

TEST_F(UpdateCheck, NumbersNotTextsAreCompared) {
  Server.Body = TLocalServer::VersionDocument("1.2.9.5");
  Make(Server.Address());
  WaitForCheck();
  EXPECT_EQ(Form->AvailableVersion(), "1.2.9.5");
  QTest::qWait(250);
  EXPECT_FALSE(Form->BalloonShown());
}

TEST_F(UpdateCheck, NewerVersionShowsTheBalloonLater) {
  Server.Body = TLocalServer::VersionDocument("1.3.0.0");
  Make(Server.Address());
  WaitForCheck();
  EXPECT_FALSE(Form->BalloonShown()) << "the balloon waits for its timer";
  EXPECT_EQ(Form->BalloonTitle().toStdString(), "Обновление программы");
  EXPECT_EQ(Form->BalloonText().toStdString(), "Доступна новая версия программы - Ruvolt Pro 1.3.0.0");
  EXPECT_EQ(Form->TrayHint().toStdString(), "Ruvolt Pro 1.2.10.0");
  EXPECT_TRUE(QTest::qWaitFor([&] { return Form->BalloonShown(); }, 5000));

  Form->CheckForUpdates();
  WaitForCheck();
  ASSERT_EQ(Boxes.Shown.size(), 1u);
  EXPECT_EQ(Boxes.Shown[0].Text, "Последняя доступная версия программы 1.3.0.0\nЖелательно выполнить обновление.");
  EXPECT_EQ(Boxes.Shown[0].Caption, "Ruvolt Pro");
}

TEST_F(UpdateCheck, NoVersionOrNoServerNoCheck) {
  Server.Body = TLocalServer::VersionDocument("1.3.0.0");
  Make(Server.Address(), "");
  QTest::qWait(200);
  Form->CheckForUpdates();
  QTest::qWait(200);
  EXPECT_EQ(Server.Requests, 0);
  EXPECT_TRUE(Boxes.Shown.empty());
  EXPECT_FALSE(Form->BalloonShown());

  Make("");
  WaitForCheck();
  EXPECT_EQ(Server.Requests, 0);
  EXPECT_TRUE(Form->lblCheckUpdates->isHidden());
}

TEST_F(UpdateCheck, StartupCheckCanBeSwitchedOff) {
  Server.Body = TLocalServer::VersionDocument("1.3.0.0");
  Make(Server.Address());
  Form->StartupCheck = false;
  QTest::qWait(200);
  EXPECT_EQ(Server.Requests, 0);
}

TEST_F(UpdateCheck, FailuresGiveUnknownAndNoConnection) {
  struct TCase {
    const char* Name;
    TLocalServer::TMode Mode;
    QByteArray Status, Headers, Body;
    bool Slow;
  };
  const QByteArray good = TLocalServer::VersionDocument("1.3.0.0");
  const TCase cases[] = {
      {"404", TLocalServer::smAnswer, "404 Not Found", "", good, false},
      {"bad XML", TLocalServer::smAnswer, "200 OK", "", "<Korvane><RuvoltPro>", false},
      {"missing element", TLocalServer::smAnswer, "200 OK", "", "<Korvane><RuvoltPro/></Korvane>", false},
      {"not a version", TLocalServer::smAnswer, "200 OK", "", TLocalServer::VersionDocument("<b>1</b>"), false},
      {"over the cap", TLocalServer::smAnswer, "200 OK", "", good + QByteArray(65 * 1024, ' '), false},
      {"over the cap, unsized", TLocalServer::smHugeUnsized, "", "", "", false},
      {"redirect away", TLocalServer::smAnswer, "302 Found", "Location: http://updates.example/v.xml\r\n", "",
       false},
      {"never answers", TLocalServer::smSilent, "", "", "", true},
      {"drips forever", TLocalServer::smDrip, "", "", "", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Server.Mode = c.Mode;
    Server.Status = c.Status;
    Server.Headers = c.Headers;
    Server.Body = c.Body;
    Boxes.Shown.clear();
    Make(Server.Address());
    const int startupTicks = WaitForCheck();
    EXPECT_EQ(Form->lblAvailableVersion->text().toStdString(), "Последняя версия: <Неизвестно>");
    Form->CheckForUpdates();
    WaitForCheck();
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, "Отсутствует подключение к Интернету");
    if (c.Slow) {
      EXPECT_GE(startupTicks, 5) << "the window's timers run while the check waits";
    }
  }
  // No server at all: a port nobody listens on.
  quint16 port = 0;
  {
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    port = closed.serverPort();
  }
  Boxes.Shown.clear();
  Make("http://127.0.0.1:" + std::to_string(port));
  WaitForCheck();
  Form->CheckForUpdates();
  WaitForCheck();
  ASSERT_EQ(Boxes.Shown.size(), 1u);
  EXPECT_EQ(Boxes.Shown[0].Text, "Отсутствует подключение к Интернету");
  EXPECT_EQ(Form->lblAvailableVersion->text().toStdString(), "Последняя версия: <Неизвестно>");
}

TEST(AboutForm, TextsLinksAndHistory) {
  test::TBoxesGuard boxes;
  TOpenerGuard opener;
  TCustomAboutForm form(someAddresses(""));
  form.StartupCheck = false;
  form.Init("Ruvolt Pro", "1.2.10.0", "Ruvolt Pro 1.2.10.0", "Осадки плитных фундаментов",
            "https://ruvolt.example/pro", "AboutLogo");
  EXPECT_EQ(form.ProductIdent(), "RuvoltPro");
  EXPECT_EQ(form.size(), QSize(405, 270));
  EXPECT_EQ(form.windowTitle().toStdString(), "О программе");
  const QDateTime built = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
  EXPECT_EQ(form.lblBuildDate->text(), "Дата выхода " + built.toString("dd.MM.yyyy"));
  EXPECT_EQ(form.lblAvailableVersion->text().toStdString(), "Последняя версия: <Неизвестно>");

  QTemporaryDir dir;
  QDir(dir.path()).mkdir("bin");
  form.ProgramDir = (dir.path() + "/bin").toStdString();
  form.HistoryClick();
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, "Внимание!\nНе найдена история версий.");
  std::ofstream((dir.path() + "/History.txt").toStdString()) << "1.2";
  form.HistoryClick();
  ASSERT_EQ(opener.Opened.size(), 1u);
  EXPECT_EQ(opener.Opened[0], QUrl::fromLocalFile(dir.path() + "/History.txt")) << "found one folder up";

  form.MailToClick();
  ASSERT_EQ(opener.Opened.size(), 2u);
  EXPECT_EQ(opener.Opened[1].scheme(), "mailto");
  EXPECT_EQ(opener.Opened[1].path(), "support@maker.example");
  EXPECT_TRUE(opener.Opened[1].query(QUrl::FullyDecoded).startsWith("subject=Вопрос"));
  opener.Result = false;
  form.MailToClick();
  EXPECT_EQ(boxes.Shown.back().Text, "Внимание!\nНе найдена почтовая программа.");
  opener.Opened.clear();
  form.ProgramIconClick();
  form.GoToWebSiteClick();
  form.GroupSiteClick();
  EXPECT_EQ(opener.Opened, (std::vector<QUrl>{QUrl("https://ruvolt.example/pro"), QUrl("https://maker.example"),
                                              QUrl("https://group.example")}));

  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  if (const char* shots = std::getenv("RV_SHOT_DIR")) form.grab().save(QString(shots) + "/about.png");
  const QPoint first = form.pos();
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_FALSE(form.isVisible()) << "Esc closes the box";
  form.move(first + QPoint(40, 30));
  form.show();
  EXPECT_EQ(form.pos(), first) << "shown again where it first stood";
  form.hide();
}

TEST(AboutForm, EmptyAddressesHideTheirLinks) {
  TCustomAboutForm form(TAboutAddresses{});
  for (QWidget* w : std::initializer_list<QWidget*>{form.lblGoToWebSite, form.lblMailTo, form.lblCheckUpdates,
                                                    form.imgMakerLogo, form.imgGroupLogo, form.memContacts,
                                                    form.lblCopyRight})
    EXPECT_TRUE(w->isHidden()) << w->metaObject()->className();
  EXPECT_FALSE(form.lblHistory->isHidden());
  TOpenerGuard opener;
  form.ProgramIconClick();
  form.GoToWebSiteClick();
  form.MailToClick();
  EXPECT_TRUE(opener.Opened.empty());
}
