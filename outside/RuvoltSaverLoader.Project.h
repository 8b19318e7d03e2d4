// Between a project and the plain values of its file: the writer's snapshot of a project and the filling of a
// project from a file that was read and checked whole.
#pragma once

#include "RuvoltCore.Lib.h"
#include "RuvoltSaverLoader.Data.h"

namespace outside {

// Every stored property of the settings and the source data; the project is only read.
TProjectData TakeProject(const common::IPtr<core::IRuvoltProject>& Project);

// Replaces the project's settings and source data by Data. What the project held is removed first (its
// subscribers hear that); the filling itself runs with the notifier locked and its events dropped, so that no
// rule of the model changes the file's data, and every object is made through the lists of the project, so
// that it subscribes as one made by the user.
void FillProject(const TProjectData& Data, const common::IPtr<core::IRuvoltProject>& Project);

}  // namespace outside
