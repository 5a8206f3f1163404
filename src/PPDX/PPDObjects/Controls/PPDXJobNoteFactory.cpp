// The control list's access to job notes: the kind test, and their making
// from a saved control set.
#include "PPDX/PPDObjects/Controls/PPDXJobNoteFactory.h"

#include "PPDX/PPDObjects/Controls/PPDXJobNote.h"

#include <new>

PPDXJobNote* AsJobNote(PPDXControl* control) {
    return dynamic_cast<PPDXJobNote*>(control);
}

PPDXControl* NewJobNoteFromSettings(Settings& settings, int id, CString* language) {
    return new (std::nothrow) PPDXJobNote(settings, id, language);
}
