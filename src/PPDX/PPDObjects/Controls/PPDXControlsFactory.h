// Creation and destruction of a roll-down's control list, kept behind two
// functions so the tree does not need the control classes to be complete.
#pragma once

class PPDXControls;

// A new empty control list, or null when none can be made.
PPDXControls* NewControlList();
// Deletes a list made by NewControlList (the list never owns its controls); null is ignored.
void DeleteControlList(PPDXControls* list);
