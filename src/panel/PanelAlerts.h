// The alerts of the panel and its model, with their string-table keys and
// English defaults.
#pragma once

#include "panel/ControlsView.h"

#include <string>

// Two-way communication cannot be established: Continue without it or Cancel.
PanelAlert BiDiAlert();
// The print system cannot carry the two-way exchange (`fault`, the
// receiver's words): Continue without it or Cancel.
PanelAlert SetUpFaultAlert(const std::string& fault);
// The job data cannot reach the job: Print Anyway or Cancel.
PanelAlert JobDataFaultAlert(const std::string& fault);
// The printer address is not valid.
PanelAlert InvalidAddressAlert();
