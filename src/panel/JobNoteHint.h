// JobNoteHint: what a job-note field tells its user about the characters the
// note accepts, shown when typing refuses one ("Allowed: letters, digits and
// spaces; at most 64 characters"). Words come from the bundle's string table
// where it has them.
#pragma once

#include <string>

class PPDXJobNote;

std::string JobNoteHint(const PPDXJobNote& note);
