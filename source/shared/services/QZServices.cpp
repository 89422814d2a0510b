// The service registry's single instance.
#include "QZServices.h"

QZServices* QZServices::get() {
    static QZServices services;
    return &services;
}
