#pragma once

#include "foundation/export.h"

#include <QString>

#include <source_location>

// "runlog.dat" in the settings folder: what failed without the user being told. Safe on any thread.

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

/// The module words of error entries.
namespace log_module {
inline constexpr const char* kProgram = "Corvel";
inline constexpr const char* kDrawing = "Kelbrin";
inline constexpr const char* kFormula = "FormulaCalcl";
inline constexpr const char* kDataStore = "QXDiskLib";
inline constexpr const char* kFoundation = "Foundation";
} // namespace log_module

/// The exception that is being handled, in words fit for the user and the log. Only inside a handler.
QString DescribeCurrentException();

/// Appends the time, a tab and the text. A log of more than 10 MB is emptied first.
void WriteRunLog(const QString& text);

/// Appends an error entry that names the calling source file and line.
void LogError(const char* module, const QString& description,
              std::source_location where = std::source_location::current());
/// The same with a fixed word in place of the source file.
void LogError(const char* module, const char* source, const QString& description,
              std::source_location where = std::source_location::current());
/// The same with a fixed source word and line, for entries whose place the log's readers know by them.
void LogError(const char* module, const char* source, int line, const QString& description);

/// The sink of the block-list reader's reports ("板块格式不对", "memeroy out"): they are taken and dropped, and no log
/// line is written for them.
void ReportError(const QString& description, std::source_location where = std::source_location::current());

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
