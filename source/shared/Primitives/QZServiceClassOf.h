// QZServiceClassOf<T>: the service class number under which a service type registers with the service
// control manager. Types that are no service have no number.
#pragma once

#include "QZServiceIdentifier.h"

namespace Platform {
class QZPlatformBase;
}
class QZInstance;

template <class T> struct QZServiceClassOf;

template <> struct QZServiceClassOf<Platform::QZPlatformBase> { static constexpr QZServiceClass value = 1; };
template <> struct QZServiceClassOf<QZInstance> { static constexpr QZServiceClass value = 8; };
