// A stand-in report graphics module for the preview tests: SavePicture writes a 1280 × 960 BMP of four
// coloured quadrants (red, green / blue, yellow from the top left), or raises when RV_FAKE_REPGRAFA_FAIL is set.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "RepgrafaBase.Lib.h"

namespace {

using common::IPtr;

class TSettings : public common::TInterfacedObject, public virtual outside::IResultsFieldSettings {
 public:
  RV_INTERFACES(common::TInterfacedObject, outside::ISettingsBase, outside::IModelFieldSettings,
                outside::IResultsFieldSettings)
  void SetSize(int32_t W, int32_t H) override { Width = W, Height = H; }
  int32_t GetWidth() override { return Width; }
  int32_t GetHeight() override { return Height; }
  bool GetIsDrawCaptions() override { return Captions; }
  void SetIsDrawCaptions(bool V) override { Captions = V; }
  bool GetIsDrawLegend() override { return Legend; }
  void SetIsDrawLegend(bool V) override { Legend = V; }
  int32_t GetResultsFieldType() override { return FieldType; }
  void SetResultsFieldType(int32_t V) override { FieldType = V; }
  int32_t Width = 0, Height = 0, FieldType = 0;
  bool Captions = false, Legend = false;
};

void put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) { put16(b, v & 0xFFFF), put16(b, v >> 16); }

void writeQuadrants(const std::string& path, int32_t w, int32_t h) {
  const uint32_t rowSize = uint32_t(w) * 3, imageSize = rowSize * uint32_t(h);
  std::vector<uint8_t> b;
  b.push_back('B'), b.push_back('M');
  put32(b, 54 + imageSize), put32(b, 0), put32(b, 54);
  put32(b, 40), put32(b, uint32_t(w)), put32(b, uint32_t(h)), put16(b, 1), put16(b, 24), put32(b, 0);
  put32(b, imageSize), put32(b, 2835), put32(b, 2835), put32(b, 0), put32(b, 0);
  for (int32_t row = h - 1; row >= 0; --row)  // bottom-up
    for (int32_t x = 0; x < w; ++x) {
      const bool top = row < h / 2, left = x < w / 2;
      uint8_t r = 0, g = 0, bl = 0;
      if (top && left) r = 255;
      else if (top) g = 255;
      else if (left) bl = 255;
      else r = g = 255;
      b.push_back(bl), b.push_back(g), b.push_back(r);
    }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path);
  std::fwrite(b.data(), 1, b.size(), f);
  std::fclose(f);
}

class TFakeRepgrafa : public common::TInterfacedObject, public virtual outside::IRepgrafaExt {
 public:
  RV_INTERFACES(common::TInterfacedObject, outside::IRepgrafa, outside::IRepgrafaExt)
  void SetTempDir(const std::string& V) override { TempDir = V; }
  void SetPictureFileName(const std::string& V) override { Picture = V; }
  IPtr<outside::IModelFieldSettings> GetModelFieldSettings() override { return Settings; }
  IPtr<outside::IResultsFieldSettings> GetResultsFieldSettings() override { return Settings; }
  IPtr<outside::ISectionSettings> GetSectionSettings() override { return {}; }
  std::string GetTempDir() override { return TempDir; }
  std::string GetPictureFileName() override { return Picture; }
  bool SavePicture(int32_t Kind) override {
    if (std::getenv("RV_FAKE_REPGRAFA_FAIL")) throw std::runtime_error("no picture");
    if (Kind != 1 && Kind != 2) return false;
    writeQuadrants(TempDir + Picture, Settings->Width, Settings->Height);
    return true;
  }
  IPtr<common::IInterface> GetProject() override { return Project; }
  void SetPlatePainter(const IPtr<common::IBasePainter>&) override {}
  IPtr<common::IBasePainter> GetSettlementPainter() override { return SetPainter; }
  void SetSettlementPainter(const IPtr<common::IBasePainter>& P) override { SetPainter = P; }
  void SetGruntaLib(const IPtr<grunta::IGruntaLib>&) override {}
  void SetProject(const IPtr<common::IInterface>& P) override { Project = P; }

 private:
  std::string TempDir, Picture;
  IPtr<TSettings> Settings = common::Make<TSettings>();
  IPtr<common::IInterface> Project;
  IPtr<common::IBasePainter> SetPainter;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) void CreatePlateReportGraphics(outside::IRepgrafaExt** Result) {
  if (Result) *Result = IPtr<outside::IRepgrafaExt>(common::Make<TFakeRepgrafa>()).detach();
}
