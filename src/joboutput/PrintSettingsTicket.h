// PrintSettingsTicket: the job ticket of a print session and its settings.
#pragma once

#include "joboutput/JobTicket.h"

class PrintSettingsTicket : public JobTicket {
public:
    PrintSettingsTicket(platform::printing::PrintSession* session,
                        platform::printing::PrintSettings* settings)
        : JobTicket(session, settings) {}
};
