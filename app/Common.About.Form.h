// The about box with the update check: the product's title, version, release date and links, and the latest
// version on the maker's server. The check runs asynchronously on the GUI thread's event loop.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPoint>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "App.Config.h"

class QNetworkAccessManager;
class QNetworkReply;
class QPlainTextEdit;
class QPushButton;
class QSystemTrayIcon;
class QTimer;

namespace app {

// Opens a web or mail link (QDesktopServices::openUrl unless replaced); False when nothing could open it.
using TUrlOpener = std::function<bool(const QUrl&)>;
// Installs Opener (empty: the default again) and returns the previous one.
TUrlOpener SetUrlOpener(TUrlOpener Opener);
bool OpenUrl(const QUrl& Url);

// The path of the version file on the update server.
inline constexpr const char* VersionFilePath = "/downloads/KorvaneLatestVersion.xml";
// The largest answer of the update server that is read.
inline constexpr int64_t MaxVersionAnswer = 64 * 1024;

// The proxy from https_proxy, else http_proxy (either letter case), read as a URL: "http=host:8080;https=host:8443"
// gives (host, 8080), "host" gives (host, 0), "http://user:secret@host:3128/path" gives (host, 3128) with the
// user and the password, "http://[fd00::1]:3128" gives (fd00::1, 3128). An address that is no URL gives Found
// with an empty host.
void ReadSystemProxy(bool& Found, std::string& Host, int32_t& Port, std::string* User = nullptr,
                     std::string* Password = nullptr);

// Whether no_proxy (or NO_PROXY) names Host: "*", the host itself, or a domain it lies in ("corp.ru",
// ".corp.ru" and "*.corp.ru" alike); a port after an entry is ignored.
bool BypassesProxy(const QString& Host);

// Reads the texts of Korvane/<ProductIdent>/Version and .../Date. False when an element is missing, the
// document is not well-formed or holds a DTD.
bool ReadVersionNode(const QByteArray& Document, const std::string& ProductIdent, std::string& Version,
                     std::string& Date);

// The text of the manual check's box for the version the server gave (empty: none).
std::string UpdateMessage(const std::string& AvailableVersion, const std::string& CurrentVersion);

// One request at a time for the latest version of a product. HTTPS with certificate checks; plain http only
// for a loopback host. Aborted after IdleMs without data or TotalMs in all, or when the answer passes
// MaxVersionAnswer; every failure gives an empty version.
class TVersionFetcher {
 public:
  using TDone = std::function<void(const std::string& Version)>;
  explicit TVersionFetcher(QObject* Parent);
  ~TVersionFetcher();
  TVersionFetcher(const TVersionFetcher&) = delete;
  TVersionFetcher& operator=(const TVersionFetcher&) = delete;

  int IdleMs = 2000;
  int TotalMs = 4000;

  // Starts the request; Done runs later on the event loop, exactly once. False (and no Done) when a request
  // runs already; an address that is not allowed gives Done("") on the loop.
  bool FetchLatestVersion(const std::string& Server, const std::string& ProductIdent, TDone Done);
  bool Running() const { return FReply != nullptr || FPendingFailure; }

  // The request's address, empty when Server is not allowed.
  static QUrl VersionUrl(const std::string& Server);

 private:
  QObject* FParent;
  QNetworkAccessManager* FManager;
  QNetworkReply* FReply = nullptr;
  QTimer* FTotalTimer;
  bool FPendingFailure = false;
  void finish(const std::string& Version, const TDone& DoneRef);
};

// A label that reacts to a click.
class TClickLabel : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void()> OnClick;

 protected:
  void mouseReleaseEvent(QMouseEvent* Event) override;
};

class TCustomAboutForm : public QDialog {
 public:
  explicit TCustomAboutForm(const TAboutAddresses& Addresses = BuiltInAddresses(), QWidget* Parent = nullptr);
  ~TCustomAboutForm() override;

  // Called once by the info provider; queues the start-up check.
  void Init(const std::string& ClearProductName, const std::string& VersionNumberFullWithBuild,
            const std::string& ProductNameFull, const std::string& ProductDescription, const std::string& WebUrl,
            const std::string& LogoResourceName);
  // Shows the form modally.
  void ShowAbout();
  void ShowAbout(const std::string& ClearProductName, const std::string& VersionNumberFullWithBuild,
                 const std::string& ProductNameFull, const std::string& ProductDescription,
                 const std::string& WebUrl, const std::string& LogoResourceName);
  // The manual check: one request refreshes the label and shows the result box. Nothing without a product
  // name or version.
  void CheckForUpdates();

  const std::string& InternalProductName() const { return FInternalProductName; }
  const std::string& ProductIdent() const { return FProductIdent; }
  const std::string& VersionNumberFullWithBuild() const { return FVersionNumberFullWithBuild; }
  const std::string& WebUrl() const { return FWebUrl; }
  void SetWebUrl(const std::string& Value) { FWebUrl = Value; }
  void SetProductNameFull(const std::string& Value);
  void SetProductDescription(const std::string& Value);
  const std::string& AvailableVersion() const { return FAvailableVersion; }
  void SetAvailableVersion(const std::string& Value);

  // The start-up check runs once the event loop runs, unless switched off before.
  bool StartupCheck = true;
  // The program folder, where the version history is looked for.
  std::string ProgramDir;

  // Timing and state of the check and the balloon, for the tests.
  TVersionFetcher& Fetcher() { return *FFetcher; }
  bool CheckRunning() const { return FFetcher->Running(); }
  void SetBalloonDelay(int Ms);
  bool BalloonShown() const { return FBalloonShown; }
  const QString& BalloonTitle() const { return FBalloonTitle; }
  const QString& BalloonText() const { return FBalloonText; }
  const QString& TrayHint() const { return FTrayHint; }

  // The click handlers of the links.
  void ProgramIconClick();
  void GoToWebSiteClick();
  void GroupSiteClick();
  void MailToClick();
  void HistoryClick();
  void CheckUpdatesClick() { CheckForUpdates(); }

  QLabel* lblProductName;
  QLabel* lblComments;
  TClickLabel* imgProgramIcon;
  QLabel* lblBuildDate;
  QLabel* lblCopyRight;
  QLabel* lblAvailableVersion;
  TClickLabel* lblGoToWebSite;
  TClickLabel* lblMailTo;
  TClickLabel* lblHistory;
  TClickLabel* lblCheckUpdates;
  TClickLabel* imgMakerLogo;
  TClickLabel* imgGroupLogo;
  QPlainTextEdit* memContacts;
  QPushButton* btnOk;

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  TAboutAddresses FAddresses;
  std::string FInternalProductName, FProductIdent, FVersionNumberFullWithBuild, FWebUrl, FAvailableVersion;
  std::unique_ptr<TVersionFetcher> FFetcher;
  QTimer* tmrVersion;
  QTimer* tmrTrayClose;
  QSystemTrayIcon* triVersion = nullptr;
  bool FBalloonShown = false;
  QString FBalloonTitle, FBalloonText, FTrayHint;
  bool FPositionKept = false;
  QPoint FPosition;

  void startupCheck();
  void showBalloon();
  void simpleMessage(const std::string& Text);
};

}  // namespace app
