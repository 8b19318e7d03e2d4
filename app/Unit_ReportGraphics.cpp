/*
 * Prepares a report graphics object from the Repgrafa.dll library and uses it to draw a project's
 * preview pictures. CreateReportGraphics hands the object its project, folder, painters and soil
 * library; WriteProjectPreviews then picks the results or the model, has the picture saved, and
 * scales the saved file down to the thumbnail. Exceptions end in the log, so callers see just an
 * empty pointer or absent pictures.
 */
#include "Unit_ReportGraphics.h"

#include <QImage>

#include <filesystem>
#include <system_error>

#include "SedimarkGraphics.Lib.h"
#include "Unit_Creators.h"
#include "Unit_DllLoader.h"

namespace app {

using common::IPtr;

IPtr<outside::IRepgrafaExt> CreateReportGraphics(const IPtr<core::IRuvoltProject>& Project,
                                                 const IPtr<grunta::IGruntaLib>& GruntaLib) {
  try {
    auto graphics = BindOut<outside::IRepgrafaExt>("Repgrafa.dll", outside::CreatePlateReportGraphicsName);
    if (!graphics) return {};
    graphics->SetProject(Project);
    graphics->SetTempDir(Project ? Project->GetTempDir() : std::string());
    graphics->SetPlatePainter(TPainterCreator::CreatePainter(ptPlatePainter));
    graphics->SetSettlementPainter(TPainterCreator::CreatePainter(ptSetPainter));
    if (auto painter = Supports<painters::ISedimarkPainter>(graphics->GetSettlementPainter()))
      if (auto settings = painter->GetSettings()) settings->SetIsDrawLogo(false);
    graphics->SetGruntaLib(GruntaLib);
    return graphics;
  } catch (const std::exception& e) {
    TDllLoader::Log(std::string("Repgrafa.dll: ") + e.what());
  } catch (...) {
    TDllLoader::Log("Repgrafa.dll: неизвестная ошибка");
  }
  return {};
}

void WriteProjectPreviews(const IPtr<core::IRuvoltProject>& Project, const IPtr<grunta::IGruntaLib>& GruntaLib) {
  if (!Project) return;
  try {
    const std::string folder = Project->GetTempDir();
    if (folder.empty()) return;
    // The name is appended without a separator, so the folder must already end with one.
    const std::string picture = folder + PreviewPictureName;
    const std::string thumbnail = folder + PreviewThumbnailName;
    std::error_code error;
    // The error_code overload keeps an absent file from throwing; deleting before drawing means a
    // later early return doesn't leave an outdated preview behind.
    std::filesystem::remove(picture, error);
    std::filesystem::remove(thumbnail, error);
    bool isSaved = false;
    {
      const auto graphics = CreateReportGraphics(Project, GruntaLib);
      if (!graphics) return;
      // Just the bare name is passed; the load below expects the file in the folder given through
      // SetTempDir.
      graphics->SetPictureFileName(PreviewPictureName);
      const auto results = Project->GetResults();
      if (results && results->GetIsValid()) {
        const auto settings = graphics->GetResultsFieldSettings();
        settings->SetSize(1280, 960);
        settings->SetIsDrawCaptions(true);
        settings->SetIsDrawLegend(true);
        settings->SetResultsFieldType(2);
        isSaved = graphics->SavePicture(outside::rpkResults);
      } else {
        const auto settings = graphics->GetModelFieldSettings();
        settings->SetSize(1280, 960);
        settings->SetIsDrawCaptions(true);
        isSaved = graphics->SavePicture(outside::rpkModel);
      }
    }
    if (!isSaved) return;
    QImage image;
    if (!image.load(QString::fromStdString(picture)) || image.isNull()) return;
    // Both sizes are 4:3 (1280 / 4 = 320, 960 / 4 = 240), so ignoring the aspect ratio distorts
    // nothing; changing one size alone could stretch the thumbnail.
    const QImage small = image.scaled(320, 240, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (!small.save(QString::fromStdString(thumbnail), "PNG")) std::filesystem::remove(thumbnail, error);
  } catch (const std::exception& e) {
    TDllLoader::Log(std::string("Preview pictures: ") + e.what());
  } catch (...) {
    TDllLoader::Log("Preview pictures: неизвестная ошибка");
  }
}

}  // namespace app
