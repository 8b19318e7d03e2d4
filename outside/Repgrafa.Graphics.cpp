/*
 * Draws the plan, the soil section or the settlement scheme of a project into an image, and can
 * store a plan picture as a BMP file. DrawPicture checks the size and hands over to one method per
 * picture; each sets up temporary scene objects around the stored project, and paintInto lends the
 * painter an image window for one paint. SavePicture takes the size from the settings and goes
 * through DrawPicture before it opens a file. The project and the painter have to be set
 * beforehand. Exceptions end in DrawPicture and SavePicture as false, and the caller's image is
 * assigned only after a completed paint.
 */
#include "Repgrafa.Graphics.h"

#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

#include <filesystem>
#include <memory>
#include <system_error>

#include "Common.Geometry.Classes.h"
#include "RuvoltCore.Lib.h"
#include "RuvoltGraphics.Lib.h"
#include "SedimarkGraphics.Lib.h"
#include "Secorra.SoilSecSystem.h"
#include "Unit_Containers.h"
#include "Unit_ModelScene.h"
#include "Unit_ResFieldScene.h"
#include "Unit_ResScenes.h"

namespace outside {

using common::Make;
using common::Supports;

namespace {

// The window a picture is drawn into: an image of the picture's size that the painter draws on.
class TImageWindow : public common::IPaintWindow {
 public:
  // The pixels of a new QImage are uninitialised, so the white fill gives whatever the scene
  // leaves unpainted a defined colour.
  TImageWindow(int32_t Width, int32_t Height) : Image(Width, Height, QImage::Format_RGB32) { Image.fill(Qt::white); }
  QImage* GetSurface() override { return &Image; }
  void SurfaceChanged() override {}
  QImage Image;
};

// Draws a scene whose root is Scene with Painter into a new window of the size and hands the picture over;
// the painter leaves the window before it goes.
void paintInto(const IPtr<editor::IPlateScene>& Scene, const IPtr<common::IBasePainter>& Painter, int32_t Width,
               int32_t Height, bool IsFit, QImage& Image) {
  // The window lives only in this call while the painter outlives it, so the normal path and the
  // catch block both detach the scene and move the painter to a 1 x 1 buffer.
  TImageWindow window(Width, Height);
  Scene->SetGraph(Painter);
  try {
    Painter->SetViewport(&window, 0, 0, Width, Height);
    if (IsFit)
      Scene->Fit();
    else
      Scene->Repaint();
  } catch (...) {
    Scene->SetGraph({});
    Painter->SetBufferViewport(0, 0, 1, 1);
    throw;
  }
  Scene->SetGraph({});
  Painter->SetBufferViewport(0, 0, 1, 1);
  // Reached only after a complete paint, which leaves Image untouched on failure; QImage shares
  // its pixels, so no picture data is copied here.
  Image = window.Image;
}

// The field scene of the results picture, its legends drawn only when asked for.
class TReportFieldScene : public resultviews::TResFieldScene {
 public:
  TReportFieldScene(resultviews::TResFieldSceneSettings* Fields, resultviews::TResPileFieldSceneSettings* Piles,
                    bool IsDrawLegend)
      : TResFieldScene(Fields, Piles), FIsDrawLegend(IsDrawLegend) {}

  // Zero columns go together with the layer skipped in PaintLayer: with the legend off, both have
  // to say that there is none.
  int32_t GetLegendColumnCount() override { return FIsDrawLegend ? TResFieldScene::GetLegendColumnCount() : 0; }

 protected:
  void PaintLayer(editor::TSceneLayerType SceneLayerType) override {
    if (SceneLayerType == editor::sltLegends && !FIsDrawLegend) return;
    TResFieldScene::PaintLayer(SceneLayerType);
  }

 private:
  bool FIsDrawLegend;
};

// The plate kind that shows a core result field type; fdtUnknown when none does.
resultviews::TResFieldDataType kindOfResultsField(int32_t FieldType) {
  // Kinds are tried from 1 up and the first match wins; one with the right field type but another
  // source is passed over.
  for (int32_t k = 1; k < resultviews::ResFieldDataTypeCount; ++k) {
    const auto& rec = resultviews::ResFieldKind(resultviews::TResFieldDataType(k));
    if (rec.FieldType == FieldType &&
        (rec.Source == resultviews::rfsFieldManager || rec.Source == resultviews::rfsFlat))
      return resultviews::TResFieldDataType(k);
  }
  return resultviews::fdtUnknown;
}

// Bounds the memory of a picture before any is allocated: at four bytes a pixel, the largest, 8192
// x 8192, takes 256 MiB.
bool isPictureSize(int32_t Width, int32_t Height) {
  return Width >= 1 && Height >= 1 && Width <= MaxPictureSide && Height <= MaxPictureSide;
}

}  // namespace

// A second call replaces the line. ClearSectionLine drops only the flag and leaves these numbers,
// so readers check GetIsSectionSet first, as drawSection does.
void TRepgrafaSectionSettings::SetSectionLine(double X1, double Y1, double X2, double Y2) {
  FX1 = X1;
  FY1 = Y1;
  FX2 = X2;
  FY2 = Y2;
  FIsSet = true;
}

// The settings objects are made once and the getters hand out these same objects, so a caller's
// change shows in the next picture. The model and the results have separate ones, each with its
// own size.
TRepgrafa::TRepgrafa()
    : FModelSettings(Make<TRepgrafaFieldSettings>()),
      FResultsSettings(Make<TRepgrafaFieldSettings>()),
      FSectionSettings(Make<TRepgrafaSectionSettings>()) {}

bool TRepgrafa::SavePicture(int32_t Kind) {
  try {
    // Only the two plan pictures have a size in their settings; the section and the scheme get
    // theirs from the caller of DrawPicture.
    if (Kind != rpkModel && Kind != rpkResults) return false;
    // The picture's name is a plain file name inside the folder.
    if (FTempDir.empty() || FPictureFileName.empty() || FPictureFileName == "." || FPictureFileName == ".." ||
        FPictureFileName.find('/') != std::string::npos)
      return false;
    std::error_code error;
    if (!std::filesystem::is_directory(FTempDir, error)) return false;
    const auto& settings = Kind == rpkModel ? FModelSettings : FResultsSettings;
    QImage image;
    // Drawn before the file is opened, so a picture that cannot be drawn touches nothing on disk.
    // The plan ignores the point, hence the zeros.
    if (!DrawPicture(Kind, settings->GetWidth(), settings->GetHeight(), 0, 0, image)) return false;
    const std::string target = (std::filesystem::path(FTempDir) / FPictureFileName).string();
    // Written beside the target and renamed over it: a failed write leaves no file and keeps an old one.
    QSaveFile file(QString::fromStdString(target));
    if (!file.open(QIODevice::WriteOnly)) return false;
    // The format is named here, so the extension of the picture's name does not decide it.
    QImageWriter writer(&file, "BMP");
    if (!writer.write(image)) {
      file.cancelWriting();
      return false;
    }
    return file.commit();
  } catch (...) {
    return false;
  }
}

bool TRepgrafa::DrawPicture(int32_t Kind, int32_t Width, int32_t Height, double X, double Y, QImage& Image) {
  if (!isPictureSize(Width, Height)) return false;
  try {
    switch (Kind) {
      case rpkModel: return drawPlan(false, Width, Height, Image);
      case rpkResults: return drawPlan(true, Width, Height, Image);
      case rpkSection: return drawSection(Width, Height, Image);
      case rpkScheme: return drawScheme(Width, Height, X, Y, Image);
      default: return false;
    }
  } catch (...) {
    return false;
  }
}

bool TRepgrafa::drawPlan(bool WithResults, int32_t Width, int32_t Height, QImage& Image) {
  const auto project = Supports<core::IRuvoltProject>(FProject);
  const auto painter = Supports<common::IRuvoltPainter>(FPlatePainter);
  if (!project || !painter) return false;
  const auto& settings = WithResults ? FResultsSettings : FModelSettings;

  app::TProjectContainer container;
  container.SetProject(project);
  // The field scene is built on pointers to these locals; declared before it, they are destroyed
  // after its last reference here.
  resultviews::TResFieldSceneSettings fields(&container);
  resultviews::TResPileFieldSceneSettings piles(&container);
  IPtr<editor::IPlateScene> fieldScene;
  if (WithResults) {
    const auto kind = kindOfResultsField(settings->GetResultsFieldType());
    if (kind == resultviews::fdtUnknown) return false;
    fields.SetResFieldDataType(kind);
    fieldScene = Make<TReportFieldScene>(&fields, &piles, settings->GetIsDrawLegend());
  }

  const auto scene = Make<scenes::TModelScene>();
  scene->SetProject(project);
  const auto sceneSettings = scene->GetSettings();
  // One switch of the settings decides the captions of every object kind in the plan.
  for (int32_t kind = 0; kind < scenes::ModelObjTypeCount; ++kind)
    sceneSettings->SetObjectCaptionVisible(scenes::TModelObjType(kind), settings->GetIsDrawCaptions());
  if (fieldScene) scene->AddScene(fieldScene);
  try {
    paintInto(scene, painter, Width, Height, true, Image);
  } catch (...) {
    // The field scene leaves the model scene on this path as on the normal one, before the
    // settings it points to go out of scope.
    if (fieldScene) scene->RemoveScene(fieldScene);
    throw;
  }
  if (fieldScene) scene->RemoveScene(fieldScene);
  return true;
}

bool TRepgrafa::drawSection(int32_t Width, int32_t Height, QImage& Image) {
  const auto project = Supports<core::IRuvoltProject>(FProject);
  const auto painter = Supports<common::IRuvoltPainter>(FPlatePainter);
  if (!project || !painter || !FSectionSettings->GetIsSectionSet()) return false;
  const auto holder = std::make_shared<app::TProjectContainer>();
  holder->SetProject(project);
  // The section data and the scene share the holder and the data through shared pointers, unlike
  // the plan, whose settings take plain pointers to locals.
  const auto data = std::make_shared<scenes::TSectionDataNew>(holder);
  const IPtr<common::IKVPointList> line = Make<common::TKVPointList>();
  line->AddNew(FSectionSettings->X1(), FSectionSettings->Y1());
  line->AddNew(FSectionSettings->X2(), FSectionSettings->Y2());
  data->SetFixedLine(line);
  data->CalcDrawData();
  // The validity is read after CalcDrawData, which in turn needs the line set above; without valid
  // data no scene is made.
  if (!data->GetDrawDataValid()) return false;
  const IPtr<editor::IPlateScene> scene = Make<scenes::TSectionSceneNew>(data, holder);
  paintInto(scene, painter, Width, Height, true, Image);
  return true;
}

bool TRepgrafa::drawScheme(int32_t Width, int32_t Height, double X, double Y, QImage& Image) {
  const auto project = Supports<core::IRuvoltProject>(FProject);
  const auto painter = Supports<painters::ISedimarkPainter>(FSettlementPainter);
  if (!project || !painter) return false;
  // The scheme shows calculated results, so a project without them, or with results no longer
  // valid, gives no picture.
  const auto results = project->GetResults();
  if (!results || !results->GetIsValid()) return false;
  app::TProjectContainer projectContainer;
  projectContainer.SetProject(project);
  app::TGruntaContainer gruntaContainer;
  gruntaContainer.SetGruntaLib(FGruntaLib);
  resultviews::TResPntEpuresSceneSettings settings(&projectContainer, &gruntaContainer);
  settings.SetPoint(X, Y);
  const IPtr<editor::IPlateScene> scene = Make<resultviews::TResEpuresScene>(&settings);
  // Repainted without Fit, unlike the plan and the section.
  paintInto(scene, painter, Width, Height, false, Image);
  return true;
}

IPtr<IRepgrafaExt> CreatePlateReportGraphics() { return Make<TRepgrafa>(); }

}  // namespace outside
