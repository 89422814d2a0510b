// Service control manager facade: forwards to the one manager.
#include "QZSCM.h"

#include "QZServiceControlManager.h"

void QZSCM::Register(const QZServiceRegistration& registration) {
    QZServiceControlManager::instance().registerService(registration);
}

void* QZSCM::GetInterfaceByClassUnchecked(QZServiceClass serviceClass) {
    return QZServiceControlManager::instance().getInterface(serviceClass);
}

IServiceControlManager* QZSCM::GetSCM() {
    return &QZServiceControlManager::instance();
}
