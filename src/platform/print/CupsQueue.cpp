#include "platform/print/CupsQueue.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <thread>

#include "platform/print/CupsLink.h"
#include "platform/print/ServerWait.h"

namespace print::cups {

namespace {

// A little more than AnswerMs for the asking thread: the work gives up by
// then and says so.
constexpr int WaitMs = AnswerMs + 500;

// Sizes within this many hundredths of a millimetre are the same paper: a
// driver gives A4 as 595 x 842 points.
constexpr int SameSize = 100;

int intOf(ipp_t* col, const char* name) {
    ipp_attribute_t* a = ippFindAttribute(col, name, IPP_TAG_INTEGER);
    return a ? ippGetInteger(a, 0) : 0;
}

// One entry of media-col-database or media-col-default; a range of sizes
// gives its ends.
void readMedia(ipp_t* col, QueueInfo& q, bool isDefault) {
    ipp_attribute_t* size = ippFindAttribute(col, "media-size", IPP_TAG_BEGIN_COLLECTION);
    if (!size) return;
    ipp_t* dims = ippGetCollection(size, 0);
    Media m;
    m.left = intOf(col, "media-left-margin");
    m.top = intOf(col, "media-top-margin");
    m.right = intOf(col, "media-right-margin");
    m.bottom = intOf(col, "media-bottom-margin");
    ipp_attribute_t* x = ippFindAttribute(dims, "x-dimension", IPP_TAG_ZERO);
    ipp_attribute_t* y = ippFindAttribute(dims, "y-dimension", IPP_TAG_ZERO);
    if (!x || !y) return;
    if (ippGetValueTag(x) == IPP_TAG_RANGE || ippGetValueTag(y) == IPP_TAG_RANGE) {
        int xUp = 0, yUp = 0;
        Media low = m, high = m;
        low.width = ippGetRange(x, 0, &xUp);
        low.length = ippGetRange(y, 0, &yUp);
        high.width = xUp;
        high.length = yUp;
        q.customMin = low;
        q.customMax = high;
        return;
    }
    m.width = ippGetInteger(x, 0);
    m.length = ippGetInteger(y, 0);
    if (isDefault)
        q.defaultMedia = m;
    else
        q.media << m;
}

// What CUPS-Get-Printers says of every queue, in the server's order.
void readQueues(ipp_t* response, Queues& queues) {
    QString name;
    QueueInfo q;
    bool serverDefault = false;
    auto keep = [&] {
        // Sizes of one's own named only by their range keep the default
        // paper's border.
        for (std::optional<Media>* c : {&q.customMin, &q.customMax})
            if (*c && !(*c)->left && !(*c)->top && !(*c)->right && !(*c)->bottom) {
                (*c)->left = q.defaultMedia.left;
                (*c)->top = q.defaultMedia.top;
                (*c)->right = q.defaultMedia.right;
                (*c)->bottom = q.defaultMedia.bottom;
            }
        if (!name.isEmpty()) {
            queues.names << name;
            queues.info.insert(name, q);
            if (serverDefault) queues.defaultName = name;
        }
        name.clear();
        q = QueueInfo();
        serverDefault = false;
    };
    for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
        const char* n = ippGetName(a);
        if (!n) {  // a group ends: one queue is done
            keep();
            continue;
        }
        if (ippGetGroupTag(a) != IPP_TAG_PRINTER) continue;
        const QByteArray key(n);
        if (key == "printer-name") {
            name = QString::fromUtf8(ippGetString(a, 0, nullptr));
        } else if (key == "printer-type") {
            serverDefault = ippGetInteger(a, 0) & CUPS_PRINTER_DEFAULT;
        } else if (key == "orientation-requested-default" && ippGetValueTag(a) == IPP_TAG_ENUM) {
            const int o = ippGetInteger(a, 0);
            q.landscape = o == IPP_ORIENT_LANDSCAPE || o == IPP_ORIENT_REVERSE_LANDSCAPE;
        } else if (key == "media-col-default" && ippGetValueTag(a) == IPP_TAG_BEGIN_COLLECTION) {
            readMedia(ippGetCollection(a, 0), q, true);
        } else if (key == "media-col-database" && ippGetValueTag(a) == IPP_TAG_BEGIN_COLLECTION) {
            for (int i = 0; i < ippGetCount(a); ++i) readMedia(ippGetCollection(a, i), q, false);
        } else if (key == "media-supported") {
            // The range of sizes of one's own, where media-col-database has none.
            for (int i = 0; i < ippGetCount(a); ++i) {
                const char* k = ippGetString(a, i, nullptr);
                const bool low = k && !strncmp(k, "custom_min_", 11);
                if (!low && !(k && !strncmp(k, "custom_max_", 11))) continue;
                std::optional<Media>& end = low ? q.customMin : q.customMax;
                if (end) continue;
                if (pwg_media_t* p = pwgMediaForPWG(k)) {
                    end = Media();
                    end->width = p->width;
                    end->length = p->length;
                }
            }
        } else if (key == "media-default" && q.defaultMedia.width == 0) {
            if (pwg_media_t* p = pwgMediaForPWG(ippGetString(a, 0, nullptr))) {
                q.defaultMedia.width = p->width;
                q.defaultMedia.length = p->length;
            }
        }
    }
    keep();
}

// The default the user has set for themselves, as the print system's own
// tools read it: the environment, then the user's and the system's
// lpoptions file. Empty: the server's default holds.
QString userDefault() {
    for (const char* variable : {"LPDEST", "PRINTER"}) {
        const QString v = qEnvironmentVariable(variable);
        if (!v.isEmpty() && v != QStringLiteral("lp")) return v;
    }
    const QStringList files{QDir::homePath() + QStringLiteral("/.cups/lpoptions"),
                            qEnvironmentVariable("CUPS_SERVERROOT", QStringLiteral("/etc/cups")) +
                                QStringLiteral("/lpoptions")};
    for (const QString& path : files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        while (!f.atEnd()) {
            const QStringList words =
                QString::fromUtf8(f.readLine()).simplified().split(u' ', Qt::SkipEmptyParts);
            if (words.size() >= 2 &&
                words[0].compare(QStringLiteral("Default"), Qt::CaseInsensitive) == 0)
                return words[1];
        }
    }
    return QString();
}

// What the printer choice shows of each queue: no papers, which are the
// bulk of a queue's attributes.
const char* const Listed[] = {
    "printer-name",
    "printer-type",
    "media-default",
    "media-col-default",
    "orientation-requested-default",
};
// What a queue that is printed on tells of itself.
const char* const Described[] = {
    "printer-name",      "printer-type",       "media-default",
    "media-col-default", "media-col-database", "orientation-requested-default",
    "media-supported",
};

template <size_t N>
void want(ipp_t* request, const char* const (&attributes)[N]) {
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(N),
                  nullptr, attributes);
}

// One question on the link; its queues go into `q` (none for an IPP
// refusal). False when no answer came: `q` then says why.
bool askOn(Link& link, ipp_t* request, Queues& q) {
    ipp_t* response = link.exchange(request, "/");
    q.reply.reach = link.reach();
    if (q.reply.reach == Reach::Answered && !response) q.reply.reach = Reach::Silent;
    if (q.answered()) {
        if (link.status() < IPP_STATUS_REDIRECTION_OTHER_SITE) readQueues(response, q);
    } else {
        // An answer without a list counts as none.
        q.reply.reason = link.reach() == Reach::Answered ? silentServer() : link.reason(QString());
    }
    ippDelete(response);
    return q.answered();
}

// A link to the server, or nothing when it could not be had: `q` then
// says why.
std::unique_ptr<Link> linkFor(const Address& address, Queues& q) {
    q.reply.server = address.name();
    auto link = std::make_unique<Link>(address);
    if (link->connected()) return link;
    q.reply.reach = link->reach();
    q.reply.reason = link->reason(QString());
    return nullptr;
}

Queues ask(const Address& address) {
    Queues q;
    std::unique_ptr<Link> link = linkFor(address, q);
    if (!link) return q;
    // One request: libcups's own look-up of destinations asks again after
    // a failure and overruns the deadline. No queue at all is an answer
    // too (not found).
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    want(request, Listed);
    askOn(*link, request, q);
    const QString own = userDefault();
    if (!own.isEmpty() && q.info.contains(queueName(own))) q.defaultName = queueName(own);
    return q;
}

// The request for what the queue tells of itself.
ipp_t* describe(const QString& queue) {
    ipp_t* request = queueRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, queue.toUtf8());
    want(request, Described);
    return request;
}

Queues askQueue(const Address& address, const QString& printer) {
    Queues q;
    std::unique_ptr<Link> link = linkFor(address, q);
    if (link) askOn(*link, describe(queueName(printer)), q);
    return q;
}

// The default queue alone, each question on the one link within its
// deadline: the user's own where the server has it, else the server's
// default, else its first queue; none when it has no queue.
Queues askDefault(const Address& address) {
    Queues q;
    std::unique_ptr<Link> link = linkFor(address, q);
    if (!link) return q;
    // Each next question starts from nothing.
    auto anew = [&] {
        q = Queues();
        q.reply.server = address.name();
    };
    const QString own = queueName(userDefault());
    if (!own.isEmpty()) {
        if (!askOn(*link, describe(own), q)) return q;
        if (q.info.contains(own)) {
            q.defaultName = own;
            return q;
        }
    }
    anew();
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
    want(request, Described);
    if (!askOn(*link, request, q)) return q;
    if (!q.names.isEmpty()) {
        q.defaultName = q.names.first();
        return q;
    }
    anew();
    request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "limit", 1);
    want(request, Described);
    askOn(*link, request, q);
    return q;
}

Reply askRefusal(const Address& address, const QString& printer) {
    Reply r;
    r.server = address.name();
    Link link(address);
    if (!link.connected()) {
        r.reach = link.reach();
        r.reason = link.reason(printer);
        return r;
    }
    // The printer's attributes, asked directly: the look-up by name would
    // search further on the shared connection when the queue is missing.
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", 0,
                     "/printers/%s", queueName(printer).toUtf8().constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-is-accepting-jobs");
    ipp_t* response = link.exchange(request, "/");
    r.reach = link.reach();
    const ipp_status_t status = link.status();
    bool accepting = true;
    if (ipp_attribute_t* a =
            ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
        accepting = ippGetBoolean(a, 0);
    ippDelete(response);
    if (r.reach != Reach::Answered || status >= IPP_STATUS_REDIRECTION_OTHER_SITE)
        r.reason = link.reason(printer);
    else if (!accepting)
        r.reason = refusalReason(printer, IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS);
    return r;
}

// Work on another thread whose result the calling thread waits for in its
// event loop, at most WaitMs; the work's result is dropped when it comes
// later.
template <class T>
std::optional<T> offThread(std::function<T(const Address&)> work) {
    struct Shared {
        std::mutex m;
        std::optional<T> result;
    };
    auto shared = std::make_shared<Shared>();
    std::thread([shared, work = std::move(work), address = Address::here()] {
        T r = work(address);
        std::lock_guard<std::mutex> lock(shared->m);
        shared->result = std::move(r);
    }).detach();
    waitUntil(
        [&] {
            std::lock_guard<std::mutex> lock(shared->m);
            return shared->result.has_value();
        },
        WaitMs);
    std::lock_guard<std::mutex> lock(shared->m);
    return shared->result;
}

// What a question that found no answer in time says.
Reply noAnswer() { return {Reach::Silent, silentServer(), Address::here().name()}; }

}  // namespace

std::optional<Media> QueueInfo::find(int width, int length) const {
    const int w = std::min(width, length), l = std::max(width, length);
    for (const Media& m : media)
        if (std::abs(std::min(m.width, m.length) - w) <= SameSize &&
            std::abs(std::max(m.width, m.length) - l) <= SameSize)
            return m;
    // A size of one's own, either way round.
    auto within = [&](int w, int l) {
        return customMin && customMax && w >= customMin->width && w <= customMax->width &&
               l >= customMin->length && l <= customMax->length;
    };
    if (within(width, length) || within(length, width)) {
        Media m = *customMin;
        m.width = width;
        m.length = length;
        return m;
    }
    return std::nullopt;
}

const QueueInfo* Queues::of(const QString& printer) const {
    const auto it = info.constFind(queueName(printer));
    return it == info.constEnd() ? nullptr : &*it;
}

QByteArray mediaName(int width, int length) {
    // libcups names a standard size only within half a millimetre: it is
    // asked around the size, and the nearest standard size it names within
    // a millimetre is taken.
    constexpr int Step = SameSize / 2;
    const pwg_media_t* best = nullptr;
    int bestOff = 0;
    for (int dw = -SameSize; dw <= SameSize; dw += Step)
        for (int dl = -SameSize; dl <= SameSize; dl += Step) {
            const pwg_media_t* p = pwgMediaForSize(width + dw, length + dl);
            if (!p || !p->pwg || !strncmp(p->pwg, "custom_", 7)) continue;
            const int w = std::abs(p->width - width), l = std::abs(p->length - length);
            if (w > SameSize || l > SameSize || (best && w + l >= bestOff)) continue;
            best = p;
            bestOff = w + l;
        }
    if (best) return QByteArray(best->pwg);
    const pwg_media_t* own = pwgMediaForSize(width, length);
    return own && own->pwg ? QByteArray(own->pwg) : QByteArray();
}

QString queueName(const QString& printer) { return printer.section(u'/', 0, 0); }

Queues queues() {
    if (std::optional<Queues> q = offThread<Queues>(&ask)) return *q;
    Queues silent;
    silent.reply = noAnswer();
    return silent;
}

Queues queue(const QString& printer) {
    if (std::optional<Queues> q =
            offThread<Queues>([printer](const Address& a) { return askQueue(a, printer); }))
        return *q;
    Queues silent;
    silent.reply = noAnswer();
    return silent;
}

struct QueuesQuestion::State {
    std::mutex m;
    bool done = false;
    Queues answer;
    QObject* receiver = nullptr;  // gone with the question
    std::chrono::steady_clock::time_point asked = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point answered;
};

QueuesQuestion::QueuesQuestion(std::function<void(const Queues&)> answer, Asked asked)
    : state_(std::make_shared<State>()), receiver_(std::make_unique<QObject>()) {
    state_->receiver = receiver_.get();
    QObject* receiver = receiver_.get();
    // Delivered through the receiver's event loop; a question that is gone
    // takes its pending delivery with it.
    auto deliver = [receiver, answer = std::move(answer)](const Queues& q) {
        if (!answer) return;
        QMetaObject::invokeMethod(
            receiver, [answer, q] { answer(q); }, Qt::QueuedConnection);
    };
    std::thread([state = state_, address = Address::here(), deliver = std::move(deliver), asked] {
        const Queues q = asked == Asked::Default ? askDefault(address) : ask(address);
        std::lock_guard<std::mutex> lock(state->m);
        state->answer = q;
        state->done = true;
        state->answered = std::chrono::steady_clock::now();
        if (state->receiver) deliver(q);
    }).detach();
}

QueuesQuestion::~QueuesQuestion() {
    {
        std::lock_guard<std::mutex> lock(state_->m);
        state_->receiver = nullptr;
    }
    receiver_.reset();
}

std::optional<Queues> QueuesQuestion::wait() {
    using namespace std::chrono;
    const auto left =
        duration_cast<milliseconds>(state_->asked + milliseconds(WaitMs) - steady_clock::now());
    waitUntil([this] { return done().has_value(); }, int(std::max<qint64>(0, left.count())));
    return done();
}

std::optional<Queues> QueuesQuestion::done() const {
    std::lock_guard<std::mutex> lock(state_->m);
    if (!state_->done) return std::nullopt;
    return state_->answer;
}

qint64 QueuesQuestion::answerAge() const {
    using namespace std::chrono;
    std::lock_guard<std::mutex> lock(state_->m);
    if (!state_->done) return -1;
    return duration_cast<milliseconds>(steady_clock::now() - state_->answered).count();
}

// Where the user turns to print without the print server.
QString wayOut() {
    return QStringLiteral(
        "Um ohne ihn zu drucken, unter Einstellungen → „Drucker wechseln“ den Drucker "
        "„PDF-Datei“ wählen.");
}

QString silentServer() { return QStringLiteral("Der Druckdienst antwortet nicht. ") + wayOut(); }

QString noServer() { return QStringLiteral("Es läuft kein Druckdienst"); }

QString unknownServer(const QString& server) {
    return QStringLiteral("Der Druckdienst „%1“ ist nicht zu finden: sein Name ist nicht bekannt. ")
               .arg(server) +
           wayOut();
}

QString noNameServiceOff(const QString& server) {
    return QStringLiteral(
               "Der Druckdienst „%1“ ist nicht zu finden: der Namensdienst, der seinen Namen "
               "nachschlägt, antwortet nicht")
        .arg(server);
}

QString noNameService(const QString& server) {
    return noNameServiceOff(server) + QStringLiteral(". ") + wayOut();
}

QString unreachableOff(const QString& server) {
    return QStringLiteral("Der Druckdienst „%1“ ist über das Netzwerk nicht erreichbar")
        .arg(server);
}

QString unreachableServer(const QString& server) {
    return unreachableOff(server) + QStringLiteral(". ") + wayOut();
}

QString brokenOff() {
    return QStringLiteral("Die Verbindung zum Druckdienst brach während der Übergabe ab; ");
}

QString brokenServer() { return brokenOff() + QStringLiteral("der Auftrag wird nicht gedruckt."); }

QString tooLargeOff() {
    return QStringLiteral("Die Antwort des Druckdienstes war zu groß und wurde nicht gelesen");
}

QString tooLargeAnswer() { return tooLargeOff() + QStringLiteral(". ") + wayOut(); }

QString endedBeforeDocument(const QString& why) {
    return QStringLiteral("Der Druckdienst hat die Übergabe vor dem Dokument beendet (%1).")
        .arg(why);
}

QString loginWanted(const QString& server, const QString& printer) {
    const QString fuer =
        printer.isEmpty() ? QString() : QStringLiteral(" für den Drucker „%1“").arg(printer);
    return QStringLiteral(
               "Der Druckdienst „%1“ verlangt%2 eine Anmeldung, die dieses Programm "
               "nicht geben kann. ")
               .arg(server, fuer) +
           wayOut();
}

Reply refusal(const QString& printer) {
    return offThread<Reply>([printer](const Address& a) { return askRefusal(a, printer); })
        .value_or(noAnswer());
}

}  // namespace print::cups
