#pragma once
// Turns the manual's Markdown text and its pictures into a PDF with Qt's own
// text engine (QTextDocument) and PDF writer: a title page with the table of
// contents, each chapter (a level-1 heading) on a new page, page numbers.
#include <QDateTime>
#include <QImage>
#include <QMap>
#include <QString>
#include <QStringList>

struct ManualText {
    QString title;             // the first level-1 heading: the title page's
    QStringList chapterTitles; // the other level-1 headings, in order
};

// The level-1 headings of the Markdown text.
ManualText manualHeadings(const QString& markdown);

// Writes the PDF, dated `created`; false with *error set when it cannot.
bool writeManualPdf(const QString& markdown, const QMap<QString, QImage>& pictures, const QString& pdfPath,
                    const QDateTime& created, QString* error);
