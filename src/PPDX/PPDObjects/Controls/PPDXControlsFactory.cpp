// A roll-down's control list: an empty PPDXControls, which never owns its controls.
#include "PPDX/PPDObjects/Controls/PPDXControlsFactory.h"

#include "PPDX/PPDObjects/Controls/PPDXControls.h"

#include <new>

PPDXControls* NewControlList() {
    return new (std::nothrow) PPDXControls();
}

void DeleteControlList(PPDXControls* list) {
    delete list;
}
