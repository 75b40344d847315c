// libFuzzer's target for one format's front end, chosen when it is built (FUZZ_FORMAT): every
// input is a file of that format, read into its text as the programs read it. A failure must
// carry its sentence, and a text must be what the text of a document is made as: no line
// breaks first or last.

#include "formats/epubtext.h"
#include "formats/htmltext.h"
#include "formats/markdowntext.h"
#include "formats/officetext.h"
#include "formats/pdftext.h"
#include "formats/ziparchive.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace {

enum class Front { Epub, Pdf, Html, Markdown, Odt, Docx };
constexpr Front kFront = Front::FUZZ_FORMAT;

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

LoadResult pdfOfBytes(const QByteArray &bytes, const CancelFlag &cancel)
{
    // Poppler reads a file: one in memory, named through the process's descriptors.
    const int fd = ::memfd_create("fuzz.pdf", MFD_CLOEXEC);
    check(fd >= 0, "a file in memory");
    check(::write(fd, bytes.constData(), std::size_t(bytes.size())) == bytes.size(),
        "the input written");
    LoadResult result = pdfText(fd, cancel, oneAfterAnother);
    ::close(fd);
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes
        = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const CancelFlag wanted = false;
    LoadResult result;
    switch (kFront) {
    case Front::Epub: {
        ZipArchive zip = ZipArchive::fromBytes(bytes);
        result = epubText(zip, wanted);
        break;
    }
    case Front::Odt: {
        ZipArchive zip = ZipArchive::fromBytes(bytes);
        result = odtText(zip, wanted);
        break;
    }
    case Front::Docx: {
        ZipArchive zip = ZipArchive::fromBytes(bytes);
        result = docxText(zip, wanted);
        break;
    }
    case Front::Pdf:
        result = pdfOfBytes(bytes, wanted);
        break;
    case Front::Html:
        result = htmlText(bytes, wanted);
        break;
    case Front::Markdown:
        result = markdownText(bytes, wanted);
        break;
    }
    check(result.status() != LoadResult::Status::Cancelled, "never cancelled");
    if (!result.isLoaded()) {
        check(!result.message().isEmpty(), "a failure says why");
        return 0;
    }
    const QString &text = result.text();
    check(!text.startsWith(u'\n') && !text.endsWith(u'\n'), "no line break first or last");
    return 0;
}
