// What the program reads of the core beyond the project's basic interface: the vertical soil-stress service.
#pragma once

#include "RuvoltCore.Lib.h"

namespace core {

// A vertical stress (Pa) split into the part from the main loads and the additional part.
struct TStressRec {
  double SigmaMain;
  double SigmaAdd;
  static TStressRec Make(double SigmaMain, double SigmaAdd) { return {SigmaMain, SigmaAdd}; }
  TStressRec Add(const TStressRec& Other) const { return {SigmaMain + Other.SigmaMain, SigmaAdd + Other.SigmaAdd}; }
  TStressRec operator+(const TStressRec& Other) const { return Add(Other); }
  // The total, never negative; NaN stays NaN.
  double GetSigma() const {
    double s = SigmaMain + SigmaAdd;
    return s < 0 ? 0 : s;
  }
};

// Vertical soil stress at a node of a calculation area's mesh (AreaIndex, PointIndex) and a level Z.
struct ISolverStress : virtual common::IInterface {
  static constexpr TGUID IID = guid("{C78CCE8D-2E2F-5223-BDA2-19E6FE6803BB}");
  virtual TStressRec InitialLoadRec(int32_t AreaIndex, int32_t PointIndex, double Z) = 0;
  virtual double InitialLoad(int32_t AreaIndex, int32_t PointIndex, double Z) = 0;
  virtual double InitialLoad0(int32_t AreaIndex, int32_t PointIndex) = 0;
  virtual TStressRec SigmaZRec(int32_t AreaIndex, int32_t PointIndex, double Z) = 0;
  virtual double SigmaZ(int32_t AreaIndex, int32_t PointIndex, double Z) = 0;
  virtual double SigmaZ0(int32_t AreaIndex, int32_t PointIndex) = 0;
  virtual double Weight(int32_t AreaIndex, int32_t PointIndex, double Z) = 0;
};

// The project as the core's factory hands it out.
struct IRuvoltProjectExt : virtual IRuvoltProject {
  static constexpr TGUID IID = guid("{615EEB93-057F-50BD-84A3-7CB18A9DC27A}");
  virtual IPtr<ISolverStress> GetSolverStress() = 0;
  // The number of threads of the core's parallel loops (a process-wide setting of this module, never part of
  // the project); 0 or less restores the default, the hardware's thread count.
  virtual void SetWorkerCount(int32_t Count) = 0;
};

}  // namespace core
