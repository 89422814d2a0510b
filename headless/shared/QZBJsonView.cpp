// Views over binary JSON bytes held elsewhere, and the shared empty object.
#include "QZBJsonView.h"

std::shared_ptr<const QZBJsonView> QZBJsonView::emptyObjectPtr() {
    static constexpr uint8_t kEmptyObject[2] = {0x09, 0x0A};
    static const std::shared_ptr<const QZBJsonView> view =
        std::make_shared<const QZBJsonView>(kEmptyObject, kEmptyObject + sizeof kEmptyObject);
    return view;
}
