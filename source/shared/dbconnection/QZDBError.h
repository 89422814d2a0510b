// QZDBError: the result code of every database and catalog operation (0 is success), and the user-facing text of
// each code, in which {1} is the catalog's display name and {2} a folder name.
#pragma once

#include <cstdint>

enum class QZDBError : int32_t {
    NoError = 0,
    UnknownError = 1,
    NestedTransaction = 2,
    InvalidQuery = 10,
    FetchFailed = 11,
    NoActiveTransaction = 12,
    ConstraintError = 13,
    NotUSBOrNASCatalog = 50,
    IsUSBOrNASCatalog = 51,
    CatalogFromLaterVersion = 100,
    DBCorrupt = 110,
    DBOnNetworkPath = 111,
    DBCannotOpen = 120,
    DBFileLocked = 121,
    DBFileLockedParentFolder = 122,
    DBFileLockedGrandParentFolder = 123,
    DBFileReadOnly = 124,
    DBFileParentFolderReadOnly = 125,
    DBFileGrandParentFolderReadOnly = 126,
    UpgradeInvalidVersion = 130,
    UpgradeFailed = 140,
    UpgradeCancelled = 150,
    QueryAborted = 200,
    FolderNotFound = 400,
    DeviceDeleted = 401,
    NoMoreRows = 1000,
};

// The untranslated user text (a message key) of `error`; codes without a text of their own give the unknown-error
// text.
constexpr const char* QZDBErrorUserText(QZDBError error) {
    switch (error) {
    case QZDBError::NoError:
        return "No error has occurred on catalog “{1}”";
    case QZDBError::NestedTransaction:
        return "A nested transaction error occurred on catalog “{1}”";
    case QZDBError::InvalidQuery:
        return "The query was not valid on catalog “{1}”";
    case QZDBError::FetchFailed:
        return "Could not fetch data from database on catalog “{1}”";
    case QZDBError::NoActiveTransaction:
        return "No transaction is active on catalog “{1}”";
    case QZDBError::NotUSBOrNASCatalog:
        return "Not a USB or NAS catalog on catalog “{1}”";
    case QZDBError::IsUSBOrNASCatalog:
        return "This is a USB or NAS catalog on catalog “{1}”";
    case QZDBError::CatalogFromLaterVersion:
        return "The catalog for “{1}” is from a later version of Quozel Photos. Please upgrade this device to the "
               "latest version as well.";
    case QZDBError::DBCorrupt:
        return "The “{1}” catalog is corrupt";
    case QZDBError::DBOnNetworkPath:
        return "The catalog for “{1}” cannot be stored on a network path";
    case QZDBError::DBCannotOpen:
        return "Cannot open the Quozel Photos catalog “{1}”";
    case QZDBError::DBFileLocked:
        return "The Quozel Photos catalog file for “{1}” is locked";
    case QZDBError::DBFileLockedParentFolder:
        return "The Quozel Photos catalog file for “{1}” is inside a folder which is locked";
    case QZDBError::DBFileLockedGrandParentFolder:
        return "The Quozel Photos catalog file for “{1}” is inside a folder structure which is locked";
    case QZDBError::DBFileReadOnly:
        return "The Quozel Photos catalog file for “{1}” is read only";
    case QZDBError::DBFileParentFolderReadOnly:
        return "The Quozel Photos catalog for “{1}” is in a folder that is read only";
    case QZDBError::DBFileGrandParentFolderReadOnly:
        return "The Quozel Photos catalog for “{1}” is in a folder structure that is read only";
    case QZDBError::UpgradeInvalidVersion:
        return "Cannot upgrade the Quozel Photos catalog for “{1}”. Invalid catalog version.";
    case QZDBError::UpgradeFailed:
        return "Cannot upgrade the Quozel Photos catalog for “{1}”. Check for low disk space on the disk.";
    case QZDBError::UpgradeCancelled:
        return "The upgrade for “{1}” was cancelled";
    case QZDBError::QueryAborted:
        return "The query for “{1}” was aborted";
    case QZDBError::FolderNotFound:
        return "The catalog for “{1}” cannot find the folder “{2}”";
    case QZDBError::DeviceDeleted:
        return "The device “{1}” was deleted. Please re-add the device.";
    case QZDBError::NoMoreRows:
        return "No more rows to fetch on “{1}” ";
    case QZDBError::UnknownError:
    case QZDBError::ConstraintError:
        break;
    }
    return "An unknown database error occurred on catalog “{1}”";
}
