// QZBaseEvent: an application event, told apart by its type number.
#pragma once

class QZBaseEvent {
public:
    explicit QZBaseEvent(int type) : type_(type) {}
    virtual ~QZBaseEvent() = default;
    int getType() const { return type_; }

private:
    int type_;
};
