// KWOJobNoteList: the job notes of a document, in document order, and the
// entries they give a job: the layout comments, one comment line per special
// note (protected notes encrypted, the user-authentication password as a
// sealed credential record) and each note's feature code.
#pragma once

#include <cstdint>

#include "KWOUtils/PtrLinkList.h"

class KWOJobNote;
class KWOJobTicket;
class KWOPPD;
namespace platform::printing {
class PrintSettings;
}

class KWOJobNoteList : public PtrLinkList {
public:
    // `flag` false: the list is built for a job (notes-on values come from the controls).
    KWOJobNoteList(KWOPPD* document, bool flag);

    KWOJobNote* find(const char* keyword) const;

    // The page format's orientation (1 portrait, 2 landscape, 3 reverse
    // portrait, 4 reverse landscape).
    void SetOrientation(int orientation) { mOrientation = orientation; }

    // Adds the entries to the ticket: 0, -50 without a ticket, -108 when a
    // buffer cannot be had.
    std::int32_t outInjectionData(KWOJobTicket* ticket,
                                  const platform::printing::PrintSettings* settings);

    std::int16_t ErrorCode() const { return mError; }
    bool IsValid() const { return mValid; }
    // How many protected notes the last output left out because no key table
    // is configured (or their text could not be encrypted).
    int OmittedProtectedNotes() const { return mOmitted; }

private:
    KWOPPD* mDocument = nullptr;
    std::int16_t mError = 0;
    bool mValid = true;
    int mOrientation = 1;
    int mOmitted = 0;
};
