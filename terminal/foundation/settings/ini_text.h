#pragma once

#include "foundation/export.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

/// Ini-shaped text from a server. Unlike in ini files, names are compared with their case, and
/// lines that begin with ';', ',', '#' or '$' are comments.
struct IniText {
    struct Section {
        QString name{};
        std::vector<std::pair<QString, QString>> entries{};

        QStringList Keys() const;
        /// Of the first entry with that key that has a value; empty when there is none.
        QString Value(const QString& key) const;
    };

    std::vector<Section> sections{};

    QStringList SectionNames() const;
    const Section* Find(const QString& name) const;
    QString Value(const QString& section, const QString& key) const;
};

IniText ParseIniText(const QString& text);

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
