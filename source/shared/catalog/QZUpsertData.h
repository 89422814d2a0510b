// QZUpsertData: the upsert in progress as a record's hooks see it.
#pragma once

#include "QZDeviceId.h"
#include "QZFSPath.h"

class QZResource;

struct QZUpsertData {
    // The stored record before the upsert; null when there is none.
    const QZResource* previous = nullptr;
    // The record came from another device.
    bool replicated = false;
    // No live stored row: a first insert, or a record returning over a tombstone; also set for wasJustDeleted.
    bool isNew = false;
    // The fourth argument of persistToDB.
    bool deferNeeds = false;
    bool flag = false;
    // The tombstone replacing the previous record is a forgotten-resource tombstone.
    bool forgotten = false;
    // The device the data came from.
    QZDeviceId device = QZDeviceId::Empty;
    // The path a deletion or forgotten tombstone carries.
    QZFSPath path;
};
