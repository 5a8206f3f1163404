// SettingsInEffect: the one line the panel shows under its controls with what
// the job carries that no quick-access control shows: the watermark (also one
// kept from the last job) and the job notes that are set, by their names.
// Password notes are named, never shown.
#pragma once

#include <string>

class UI_Panel;

// Empty when there is nothing of the kind in effect.
std::string SettingsInEffect(UI_Panel& panel);
