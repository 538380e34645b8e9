/*
 * Lays out the manual's Markdown as a paged A4 document and writes it as a PDF with a contents
 * table, page footers and a given creation date. writeManualPdf drives the work: it builds the
 * document repeatedly, feeding the chapter pages found in one pass into the contents table of the
 * next, then paints the pages. Layout, page lookup and painting share the page constants and must
 * keep to the same units. The output goes to a ".part" file, which is dated and then renamed, so
 * an existing manual is removed only when the new one is complete.
 */
#include "ManualPdf.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

namespace {

// The page in the document's own units (pixels at 96 per inch): A4.
constexpr double kPageWidth = 793.7;
// 297 mm / 25.4 * 96 = 1122.5. Layout, chapterPages and painting all step by this height; a
// different value in one of them would shift pages against their numbers.
constexpr double kPageHeight = 1122.5;
constexpr double kSideMargin = 72;
constexpr double kTopMargin = 72;
constexpr double kBottomMargin = 100; // room for the footer
// 793.7 - 2 * 72 = 649.7 units.
constexpr double kTextWidth = kPageWidth - 2 * kSideMargin;
// Less than the 950.5 units between the top and bottom margins, so a picture leaves room for text
// on its page.
constexpr double kMaxPictureHeight = 600;
const QColor kHeadingColour(0x00, 0x00, 0x80);
const QString kFooter = QStringLiteral("Dalmet Operator's Manual 48207");

// Without shaping the text engine does not join "fi" and "fl" into ligature
// glyphs, which PDF readers would not find when searching for "file" or
// "configuration".
QFont bodyFont(double points)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// Matches level 1 only: in "## " the second character is not a space. The manual's own title
// matches too, so callers treat the first hit apart.
bool isChapterHeading(const QString& line) { return line.startsWith(QLatin1String("# ")); }

// The title page ends where the first chapter begins: the contents go there.
QString withContents(const QString& markdown, const QStringList& titles, const QList<int>& pages)
{
    // Works on the Markdown text, before the import, so that the contents table is laid out and
    // styled like the other tables.
    QStringList lines = markdown.split(QLatin1Char('\n'));
    int firstChapter = -1;
    int headings = 0;
    // A line starting with "# " inside a code fence is not a heading. manualHeadings applies the
    // same test, and the two must stay alike.
    bool fenced = false;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].startsWith(QLatin1String("```")))
            fenced = !fenced;
        // The order of the tests matters: headings is counted up only for a real heading. The
        // first is the title, the second opens the first chapter.
        if (!fenced && isChapterHeading(lines[i]) && ++headings == 2) {
            firstChapter = i;
            break;
        }
    }
    QString contents = QStringLiteral("\n**Contents**\n\n| Chapter | Page |\n|:---|---:|\n");
    // In the first pass pages is empty and each row gets 99, a placeholder about as wide as a real
    // page number.
    for (int i = 0; i < titles.size(); ++i)
        contents += QStringLiteral("| %1 | %2 |\n").arg(titles[i]).arg(pages.value(i, 99));
    contents += QLatin1Char('\n');
    // Without a chapter heading the contents go to the end.
    if (firstChapter < 0)
        return markdown + contents;
    lines.insert(firstChapter, contents);
    return lines.join(QLatin1Char('\n'));
}

void styleHeadings(QTextDocument& doc)
{
    bool first = true;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // Level 0 is ordinary text, which keeps its format.
        const int level = b.blockFormat().headingLevel();
        if (level == 0)
            continue;
        QTextCursor c(b);
        QTextBlockFormat bf = b.blockFormat();
        QTextCharFormat cf;
        cf.setFontWeight(QFont::Bold);
        cf.setForeground(kHeadingColour);
        // Only the first level 1 heading is the title; it gets no page break, so no blank page
        // comes before it.
        if (level == 1 && first) {
            // The title page.
            cf.setFontPointSize(30);
            bf.setBottomMargin(24);
            first = false;
        } else if (level == 1) {
            cf.setFontPointSize(20);
            bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            bf.setBottomMargin(14);
        } else {
            cf.setFontPointSize(level == 2 ? 14 : 12);
            bf.setTopMargin(14);
            bf.setBottomMargin(6);
        }
        // The block format applies to the whole paragraph, but the character format needs a
        // selection, so the cursor is then stretched to the block's end. Merging keeps other
        // properties of the text, such as italics.
        c.setBlockFormat(bf);
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        c.mergeCharFormat(cf);
    }
}

// Pictures keep their shape and fit the text width and a page.
void fitPictures(QTextDocument& doc, const QMap<QString, QImage>& pictures)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.charFormat().isImageFormat())
                continue;
            QTextImageFormat image = f.charFormat().toImageFormat();
            const QImage picture = pictures.value(image.name());
            // A picture not in the map has no known size and is left as imported.
            if (picture.isNull())
                continue;
            // Size in document units, not pixels. Example: 1600 x 1800 pixels at ratio 2 are 800 x
            // 900 units; the width limit makes that 649.7 x 730.9, and the height limit then 533.3
            // x 600. Both steps scale the two sides together and only shrink, so the shape stays
            // and the second step cannot break the first limit.
            QSizeF size = QSizeF(picture.size()) / picture.devicePixelRatio();
            if (size.width() > kTextWidth)
                size *= kTextWidth / size.width();
            if (size.height() > kMaxPictureHeight)
                size *= kMaxPictureHeight / size.height();
            image.setWidth(size.width());
            image.setHeight(size.height());
            QTextCursor c(&doc);
            c.setPosition(f.position());
            // An image is a character in the text and its size is part of that character's format,
            // so the fragment is selected to receive it.
            c.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
            c.setCharFormat(image);
        }
    }
}

void styleTables(QTextFrame* frame)
{
    // A table is itself a frame. Going down into each child also reaches tables nested in other
    // frames or in table cells.
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child)) {
            QTextTableFormat f = table->format();
            f.setBorder(0.5);
            f.setBorderBrush(QColor(0x90, 0x90, 0x90));
            f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            f.setBorderCollapse(true);
            f.setCellSpacing(0);
            f.setCellPadding(4);
            f.setWidth(QTextLength(QTextLength::PercentageLength, 100));
            f.setTopMargin(6);
            f.setBottomMargin(6);
            table->setFormat(f);
        }
        styleTables(child);
    }
}

void build(QTextDocument& doc, const QString& markdown, const QMap<QString, QImage>& pictures)
{
    doc.clear();
    doc.setDefaultFont(bodyFont(10));
    // No HTML: the program's own texts such as "<<No Response>>" and <ESC>
    // are text here, not tags.
    doc.setMarkdown(markdown, QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub
                                                              | QTextDocument::MarkdownNoHTML));
    // After the import: it empties the document's resources.
    for (auto it = pictures.begin(); it != pictures.end(); ++it)
        doc.addResource(QTextDocument::ImageResource, QUrl(it.key()), it.value());
    // The margins belong to the document, not to the PDF writer, whose own margins are set to 0.
    QTextFrameFormat root = doc.rootFrame()->frameFormat();
    root.setLeftMargin(kSideMargin);
    root.setRightMargin(kSideMargin);
    root.setTopMargin(kTopMargin);
    root.setBottomMargin(kBottomMargin);
    doc.rootFrame()->setFrameFormat(root);
    styleHeadings(doc);
    // Looks pictures up by the name written in the Markdown, so the keys of the map must be
    // spelled as in the text.
    fitPictures(doc, pictures);
    styleTables(doc.rootFrame());
    // The page height makes the layout break into pages. They lie one below the other in a single
    // coordinate space, which chapterPages and the painting rely on.
    doc.setPageSize(QSizeF(kPageWidth, kPageHeight));
}

// The page (from 1) on which each chapter heading stands.
QList<int> chapterPages(QTextDocument& doc)
{
    // The title's heading is passed over, so that entry i belongs to entry i of the chapter
    // titles.
    QList<int> pages;
    bool title = true;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b.blockFormat().headingLevel() != 1)
            continue;
        if (title) {
            title = false;
            continue;
        }
        const QRectF r = doc.documentLayout()->blockBoundingRect(b);
        // Example: a heading at 2300 gives 2300 / 1122.5 = 2.05, cut to 2, so it stands on page 3.
        pages << int(r.top() / kPageHeight) + 1;
    }
    return pages;
}

} // namespace

// Reads the Markdown line by line: the first level 1 heading outside a code fence becomes the
// title, the later ones the chapters in order. withContents pairs them with pages by position
// alone.
ManualText manualHeadings(const QString& markdown)
{
    ManualText out;
    bool fenced = false;
    for (const QString& line : markdown.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("```")))
            fenced = !fenced;
        if (fenced || !isChapterHeading(line))
            continue;
        const QString title = line.mid(2).trimmed();
        if (out.title.isEmpty())
            out.title = title;
        else
            out.chapterTitles << title;
    }
    return out;
}

// QPdfWriter dates the file with the time it was written; the manual is dated
// `created` instead, so that the same sources give the same file. The date is
// overwritten in place: the same length, so the offsets in the file hold.
static bool setCreationDate(const QString& path, const QDateTime& created, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) {
        *error = QStringLiteral("cannot open %1 to date it").arg(path);
        return false;
    }
    QByteArray pdf = f.readAll();
    // In UTC (the tool runs with TZ=UTC): "/CreationDate (D:YYYYMMDDHHmmSSZ)".
    static const QRegularExpression date(QStringLiteral("/CreationDate \\(D:[0-9]{14}Z\\)"));
    // Latin-1 turns each byte into exactly one character, so positions in text are also positions
    // in pdf, even in binary data.
    const QString text = QString::fromLatin1(pdf);
    const QRegularExpressionMatch m = date.match(text);
    // Exactly one date must be found; with none or several it is unclear what to overwrite, and
    // the file is left as it is.
    if (!m.hasMatch() || date.match(text, m.capturedEnd()).hasMatch()) {
        *error = QStringLiteral("%1 has not one \"/CreationDate (D:...Z)\" to date").arg(path);
        return false;
    }
    // 14 digits, as many as the pattern matched: 2 January 2024, 03:04:05 becomes 20240102030405.
    // The "Z" after them stays in place.
    const QByteArray stamp = created.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    pdf.replace(m.capturedStart() + int(qstrlen("/CreationDate (D:")), stamp.size(), stamp);
    // Reading left the position at the end. As the length has not changed, writing from the start
    // covers the old contents exactly.
    if (!f.seek(0) || f.write(pdf) != pdf.size()) {
        *error = QStringLiteral("cannot date %1").arg(path);
        return false;
    }
    return true;
}

// On failure returns false with *error filled in. pdfPath is touched only in the last steps, after
// the new file has been painted and dated.
bool writeManualPdf(const QString& markdown, const QMap<QString, QImage>& pictures, const QString& pdfPath,
                    const QDateTime& created, QString* error)
{
    const ManualText headings = manualHeadings(markdown);
    QTextDocument doc;
    // Lay out once with placeholder page numbers, then again with the real
    // ones: the contents keep their size, so the chapters keep their pages.
    QList<int> pages;
    // The first pass finds the pages with placeholders in the contents, the second confirms them
    // with the real numbers, and the third is for numbers whose different width moved a chapter.
    // Equal lists end the loop early; without chapters both are empty and one pass is enough.
    for (int pass = 0; pass < 3; ++pass) {
        build(doc, withContents(markdown, headings.chapterTitles, pages), pictures);
        const QList<int> found = chapterPages(doc);
        if (found == pages)
            break;
        pages = found;
    }

    const QString partial = pdfPath + QStringLiteral(".part");
    {
        // The enclosing block ends the writer's life before the file is measured, dated and
        // renamed.
        QPdfWriter writer(partial);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // With no margins, writer.width() is the full width of the page, which the scale below
        // takes for granted.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(headings.title);
        writer.setCreator(QStringLiteral("Dalmet 2.0.0.1"));
        QPainter p;
        if (!p.begin(&writer)) {
            *error = QStringLiteral("cannot write %1").arg(partial);
            return false;
        }
        // Device dots per document unit; at 1200 dots per inch this is 1200 / 96 = 12.5.
        const double scale = writer.width() / kPageWidth;
        const QFont footerFont = bodyFont(8);
        const int pageCount = doc.pageCount();
        for (int page = 0; page < pageCount; ++page) {
            // The writer starts with its first page open, so a new one is needed only from the
            // second on.
            if (page > 0)
                writer.newPage();
            p.save();
            p.scale(scale, scale);
            // The strip of the document that is this page: for page index 1 it starts at 1122.5.
            // The translation moves it to the top of the paper, and the clip, set afterwards in
            // document coordinates, keeps neighbouring pages off.
            const QRectF view(0, page * kPageHeight, kPageWidth, kPageHeight);
            p.translate(0, -view.top());
            p.setClipRect(view);
            QAbstractTextDocumentLayout::PaintContext ctx;
            ctx.clip = view;
            // For text without a colour of its own, so that it does not depend on the platform's
            // palette; headings keep theirs.
            ctx.palette.setColor(QPalette::Text, Qt::black);
            doc.documentLayout()->draw(&p, ctx);
            p.restore();
            // The title page carries no footer.
            if (page > 0) {
                // In the device's own units, so the footer's font keeps its size.
                p.save();
                p.setFont(footerFont);
                p.setPen(QColor(0x60, 0x60, 0x60));
                // Lies within the bottom margin: the margin starts at 1022.5, the footer runs from
                // 1062.5 to 1082.5. The painter is no longer scaled here, hence the factor on each
                // value.
                const QRectF footer(kSideMargin * scale, (kPageHeight - 60) * scale, kTextWidth * scale, 20 * scale);
                p.drawLine(footer.topLeft(), footer.topRight());
                p.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, kFooter);
                // Counted from 1 with the title page included, as chapterPages counts, so footers
                // and contents agree.
                p.drawText(footer, Qt::AlignRight | Qt::AlignVCenter, QString::number(page + 1));
                p.restore();
            }
        }
        if (!p.end()) {
            *error = QStringLiteral("cannot finish %1").arg(partial);
            return false;
        }
    }
    if (QFileInfo(partial).size() == 0) {
        *error = QStringLiteral("%1 came out empty").arg(partial);
        return false;
    }
    // Dated while still under its temporary name, so a failure here leaves the existing manual in
    // place.
    if (!setCreationDate(partial, created, error))
        return false;
    // QFile::rename does not overwrite an existing file. The result is not checked, since there
    // may be nothing to remove, and a file that stays makes the rename fail.
    QFile::remove(pdfPath);
    if (!QFile::rename(partial, pdfPath)) {
        *error = QStringLiteral("cannot rename %1 to %2").arg(partial, pdfPath);
        return false;
    }
    return true;
}
