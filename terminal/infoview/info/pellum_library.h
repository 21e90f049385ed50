#pragma once

#include "infoview/export.h"

#include <QString>

#include <cstdint>

// The business-container library: a library of the broker's that keeps a window of its own, which the information
// services ask it for. It is bound once per process.

KAV_INFOVIEW_BEGIN_EXPORTS
namespace kav {

inline constexpr char kPellumLibraryName[] = "Pellum.dll";

/// The handle of the container's window, as the library gives it.
using PellumWindow = std::uintptr_t;

class PellumLibrary {
public:
    /// Loads the library once per process and binds "DLLPellum", "Login", "LoginEx" and "KillPellum"; later calls give
    /// true at once. True when "DLLPellum" and "Login" exist; false when the library does not load.
    static bool Bind(const QString& libraryName = kPellumLibraryName);
    /// What "DLLPellum" gives for the argument, kept for the process as the container's window; 0 without the export
    /// or when the call fails.
    static PellumWindow GetContainerWindow(int argument);
    /// The window of the last call.
    static PellumWindow ContainerWindow();
};

} // namespace kav
KAV_INFOVIEW_END_EXPORTS
