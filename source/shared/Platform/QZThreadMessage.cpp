// Moving and freeing thread messages.
#include "QZThreadMessage.h"

#include "QZAsyncWorkItem.h"

#include <cstdlib>
#include <utility>

QZThreadMessage::QZThreadMessage(QZThreadMessage&& other) noexcept
    : id(std::exchange(other.id, Quit)), text(std::move(other.text)), data(std::exchange(other.data, nullptr)),
      param(std::exchange(other.param, 0)), workItem(std::exchange(other.workItem, nullptr)) {
    other.text.clear();
}

QZThreadMessage& QZThreadMessage::operator=(QZThreadMessage&& other) noexcept {
    if (this != &other) {
        Free();
        id = std::exchange(other.id, Quit);
        text = std::move(other.text);
        other.text.clear();
        data = std::exchange(other.data, nullptr);
        param = std::exchange(other.param, 0);
        workItem = std::exchange(other.workItem, nullptr);
    }
    return *this;
}

QZThreadMessage::~QZThreadMessage() { Free(); }

void QZThreadMessage::Free() {
    std::free(data);
    data = nullptr;
    id = Quit;
    text.clear();
    param = 0;
    if (QZAsyncWorkItem* item = std::exchange(workItem, nullptr)) {
        item->cancel();
        delete item;
    }
}
