// Sending a finished printout to LPT1 and telling the user when it did not get
// there: a printout that could not be written is never passed off as printed.
#pragma once

#include <string_view>

#include "ui/screen_primitives.hpp"

namespace zam::printing {

// The notice of a printout that did not reach the printer (both programs).
inline constexpr std::string_view kNotPrintedMessage = "PRINTER ERROR - THE LIST WAS NOT PRINTED:";

// Sends the bytes to LPT1 and ends the job (a print queue takes it then): 0,
// or the status word of the first step that failed.
int send_printout(std::string_view bytes);

// The alarm and kNotPrintedMessage as a yes/no pop-up centred on `row`, held
// until the user answers; what it covered is put back.
void SHOW_NOT_PRINTED(int row, ui::EndingKeys ending = ui::EndingKeys::kConfiguration);

}  // namespace zam::printing
