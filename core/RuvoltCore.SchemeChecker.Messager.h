// The texts of the scheme checker's findings, as the user reads them.
#pragma once

#include <string>

#include "RuvoltCore.Lib.h"

namespace core {

// Ids of the texts of the scheme checker (the compiled-in string table of TSCMessager).
enum TSCTextID : int32_t {
  sctSettlementsTooLargePlural = 65280,
  sctModelInvalid = 65281,
  sctCalculationNotDone = 65282,
  sctContinueAnyway = 65283,
  sctGeologyGNA = 65296,
  sctGeologyGSatNA = 65297,
  sctPlatesIntersect = 65298,
  sctPlatesOverGround = 65299,
  sctJetOverflow = 65300,
  sctJetLesserThenPlate = 65301,
  sctJetInvalidSoils = 65302,
  sctJetInvalid = 65303,
  sctJetWrongDepthPlateUpper = 65304,
  sctJetWrongDepthPlateLower = 65305,
  sctJetPileNotWorkForFlexPlate = 65306,
  sctJetOfPlateInvalid = 65307,
  sctJetOfPlatesInvalid = 65308,
  sctPlatesNonLoaded = 65309,
  sctWaterLayersIntersected = 65310,
  sctSettlementsTooLarge = 65311,
  sctGeologyEmpty = 65326,
  sctBoreholesEmpty = 65327,
  sctPlatesEmpty = 65328,
  sctPlatesBelowBoreholes = 65329
};

// The text of the table by id; raises ECEInvalidValue for an id outside it.
std::string SCText(int32_t ID);

// Turns a list of findings into one text: an optional title line, one line per finding in list order, an
// optional footer line, joined by CR LF.
class TSCMessager {
 public:
  // Text 65281 for a nil or empty list, whatever Title and Footer.
  std::string GetTextByEvents(const std::string& Title, const std::string& Footer,
                              const IPtr<ISchemeCheckerEventList>& Events) const;
  std::string GetTextByEvent(const IPtr<ISchemeCheckerEvent>& Event) const;
};

}  // namespace core
