#pragma once
// Why a mesh file parse stopped before its end. The importers rethrow it as their own import
// status with the same value.
enum class KivoMeshReadStatus
{
    Cancelled = 0,  // the read's cancel flag was seen set
    Unreadable = 1, // the file cannot be opened, is not recognised, or cannot be used
};
