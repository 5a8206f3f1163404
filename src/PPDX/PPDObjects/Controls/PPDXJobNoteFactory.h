// The control list's access to job notes, whose class comes separately: the
// kind test, and their making from a saved control set. Kept behind these
// functions so the list needs no complete job-note type.
#pragma once

#include <cstdint>

class CString;
class PPDXControl;
class PPDXJobNote;
class Settings;

// The control as a job note, or null when it is not one.
PPDXJobNote* AsJobNote(PPDXControl* control);
// A job note rebuilt from the records under id, or null when none can be
// made. language is the document's PPD language text (not taken over).
PPDXControl* NewJobNoteFromSettings(Settings& settings, int id, CString* language);
