// A long task that the program runs on its worker thread behind the progress dialog (the calculation, the
// report). The program and the libraries declare it alike.
#pragma once

#include <string>

#include "Common.Interfaces.h"

namespace common {

struct IExecutorController : virtual IInterface {
  static constexpr TGUID IID = guid("{B5731362-CAF3-5816-943E-FCAE28F8F518}");
  // The task's text: its first line is the dialog's caption, the whole text the name label.
  virtual std::string GetName() = 0;
  // 0..1.
  virtual double GetProgress() = 0;
  virtual bool GetIsRunning() = 0;
  // How many lines the name can have.
  virtual int32_t GetNameMaxLineCount() = 0;
  // Runs the whole task; called once, on the worker thread.
  virtual void Execute() = 0;
  // Asks the running task to stop; called on the main thread.
  virtual void Terminate() = 0;
};

}  // namespace common
