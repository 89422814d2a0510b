// QZHashAndKind: a record's unique hash with its kind code, as the supersession map keeps them.
#pragma once

#include "QZHash.h"
#include "QZTRevKindAndVersion.h"

struct QZHashAndKind {
    QZHash hash;
    QZKindCode kind = 0;

    friend bool operator==(const QZHashAndKind& a, const QZHashAndKind& b) {
        return a.hash == b.hash && a.kind == b.kind;
    }
};
