// Short-term interning of error messages for trace events.
#include "QZEtmErrorArg.h"

#include "AnyError.h"
#include "Interner.h"

#include <string>

unsigned char QZEtmErrorArg::internShortTerm(const AnyError& error) {
    const std::string message = error.message();
    return interner().InternStringShortTerm(StringParam(message));
}
