// Renders the user manual, written in Markdown, to the HTML page that Help >
// "User Document" opens: oxv-manual MANUAL.md OUT.html. Run by the build; a
// failure to read or write fails the build with the reason.
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextDocument>

#include <cstdio>

namespace {

// Qt writes its own styles on every element; these set the page's width,
// margins and spacing for reading in a browser (the headings' own margins of
// 0 would glue them to the text above).
constexpr char kPageStyle[] =
    "<style type=\"text/css\">\n"
    "body { max-width: 52em; margin: 2em auto; padding: 0 1.5em; line-height: 1.45; }\n"
    "h2, h3 { margin-top: 1.4em !important; margin-bottom: 0.5em !important; }\n"
    "table { border-collapse: collapse; }\n"
    "td, th { padding: 3px 8px; }\n"
    "</style>\n";

int Fail(const QString& text)
{
    std::fprintf(stderr, "oxv-manual: %s\n", qPrintable(text));
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: oxv-manual MANUAL.md OUT.html\n");
        return 2;
    }
    // Fonts need a GUI application; the build has no display to give it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString in = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);

    QFile source(in);
    if (!source.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("cannot read %1: %2").arg(in, source.errorString()));
    const QString markdown = QString::fromUtf8(source.readAll());
    if (source.error() != QFileDevice::NoError)
        return Fail(QStringLiteral("cannot read %1: %2").arg(in, source.errorString()));

    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("sans-serif"), 11));
    document.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    // The page's title is the manual's first heading.
    QString title = QStringLiteral("User manual");
    for (const QString& line : markdown.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("# "))) {
            title = line.mid(2).trimmed();
            break;
        }
    document.setMetaInformation(QTextDocument::DocumentTitle, title);
    QString html = document.toHtml();
    const qsizetype head = html.indexOf(QLatin1String("</head>"));
    if (head < 0)
        return Fail(QStringLiteral("the rendered page has no head"));
    html.insert(head, QString::fromLatin1(kPageStyle));

    QSaveFile target(out);
    if (!target.open(QIODevice::WriteOnly) || target.write(html.toUtf8()) < 0 || !target.commit())
        return Fail(QStringLiteral("cannot write %1: %2").arg(out, target.errorString()));
    return 0;
}
