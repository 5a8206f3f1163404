// The alerts of the panel and its model, with their string-table keys and
// English defaults.
#pragma once

#include "panel/ControlsView.h"

// Two-way communication cannot be established: Continue without it or Cancel.
PanelAlert BiDiAlert();
// The printer address is not valid.
PanelAlert InvalidAddressAlert();
