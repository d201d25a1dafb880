// The viewer's answer file: any bytes give a list of fields; a field outside quotes never holds the
// comma or the line end that ends it.
#include "FuzzInput.h"

#include "post/ServerAnswer.h"

using namespace kelvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QStringList fields = answerFields(bytes);
    fuzz::check(fields.size() <= qsizetype(size) + 1);
    if (!bytes.contains('"')) {
        for (const QString& field : fields)
            fuzz::check(!field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('\n')) &&
                        !field.contains(QLatin1Char('\r')));
    }
    const QString display = displayForHost(fuzz::textOf(bytes));
    fuzz::check(display.isEmpty() || display.endsWith(QLatin1String(":0.0")));
    return 0;
}
