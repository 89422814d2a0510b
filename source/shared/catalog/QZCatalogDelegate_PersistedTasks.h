// QZCatalogDelegate_PersistedTasks: what a component implements to carry out the stored rows of one
// persisted-task category; the catalog hands it each row of its category.
#pragma once

class QZPersistedTask;

class QZCatalogDelegate_PersistedTasks {
public:
    virtual ~QZCatalogDelegate_PersistedTasks() = default;
    // Takes one stored row; called without any catalog lock held. The delegate removes the row when its work is
    // done.
    virtual void runTask(const QZPersistedTask& task) = 0;
};
