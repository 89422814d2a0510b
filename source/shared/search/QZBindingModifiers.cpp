// QZBindingModifiers: merging and the emptiness test.
#include "QZBindingModifiers.h"

#include <array>

namespace {

// Every flag, in flag order.
constexpr std::array<bool QZBindingModifiers::*, 16> kFlags{
    &QZBindingModifiers::Not,
    &QZBindingModifiers::Equals,
    &QZBindingModifiers::GT,
    &QZBindingModifiers::LT,
    &QZBindingModifiers::GTE,
    &QZBindingModifiers::LTE,
    &QZBindingModifiers::Fuzzy,
    &QZBindingModifiers::CustomLike,
    &QZBindingModifiers::ReturnNothing,
    &QZBindingModifiers::WildCardAll,
    &QZBindingModifiers::BitWise,
    &QZBindingModifiers::MaskedValue,
    &QZBindingModifiers::WeakLike,
    &QZBindingModifiers::MustMatchAllValues,
    &QZBindingModifiers::HasAnyWildcards,
    &QZBindingModifiers::Normalize,
};

} // namespace

QZBindingModifiers QZBindingModifiers::merge(const QZBindingModifiers& a, const QZBindingModifiers& b) {
    QZBindingModifiers result;
    for (auto flag : kFlags)
        result.*flag = a.*flag || b.*flag;
    return result;
}

bool QZBindingModifiers::empty() const {
    for (auto flag : kFlags)
        if (this->*flag)
            return false;
    return true;
}
