// Text-file tools for testing the calculation core: point loads imported from a semicolon-separated table, and
// the triangle mesh of one calculation area dumped to a file.
#pragma once

#include <string>
#include <vector>

#include "RuvoltCore.Lib.Editable.h"
#include "RuvoltCore.SourceData.InnerTypes.h"

namespace core {

class TDebugFeatures : public common::TInterfacedObject, public virtual IDebugFeatures {
 public:
  TDebugFeatures(const IPtr<IInnerModel>& AModel, const IPtr<IResultsEditable>& AResults);
  RV_INTERFACES(TInterfacedObject, IDebugFeatures)

  // The first line is a header. Every further line that is not blank holds at least 16 fields separated by ";":
  // X and Y (m) in fields 1 and 2, the force (tf) and the moments about X and Y (tf·m) in fields 13 to 15, read
  // with the decimal separator of FormatSettings after their blanks are removed; force and moments are stored
  // times 9.81 times 1000. All lines are checked before the first load is added: a bad one raises
  // common::Exception naming its line, and the model stays as it was. A missing file does nothing.
  // The text is UTF-8, or UTF-16 (either byte order) when it starts with its byte-order mark.
  void AddPointLoadsFromTextFile(const std::string& FileName) override;
  // The node count, "%.6f %.6f" per node, the triangle count, "%d %d %d" per triangle with nodes counted from 1;
  // a point as decimal separator, CR LF after every line.
  void SaveMeshToTextFile(const std::string& FileName, int32_t AreaIndex) override;

  // The lines of a text file's content, decoded as AddPointLoadsFromTextFile describes.
  static std::vector<std::string> DecodeLines(const std::string& Bytes);

 private:
  IPtr<IInnerModel> FModel;
  IPtr<IResultsEditable> FResults;
};

}  // namespace core
