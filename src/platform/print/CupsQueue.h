#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QObject;

// What the print system says of its queues. Every question goes to the
// print server on a connection of its own that gives up AnswerMs after it
// was opened: a server that takes the connection and never answers holds
// nobody for longer. The calling thread waits for the answer in a local
// event loop (see ServerWait.h). The reasons are German sentences for the
// print error message.
namespace print::cups {

// How long the program waits for an answer of the print server.
constexpr int AnswerMs = 2500;

// How the print server met a question.
enum class Reach {
    Answered,
    NotRunning,     // nothing listens at its address: no print server runs
    UnknownName,    // its name is not known: no address was found for it
    NoNameService,  // its name could not be looked up: the name service gave no answer
    Unreachable,    // no route leads to its address (the network is down)
    Silent,         // it gave no answer in time, or could not be reached in time
    Broken,         // the connection broke off before the answer was whole
    Login,          // it asks for a login, which the program cannot give
    TooLarge,       // its answer was larger than any real one, and not read
};

// How a question to the print server went.
struct Reply {
    Reach reach = Reach::Silent;
    // Why it did not answer, or why what was asked for would fail, as a
    // German sentence for the print error message; empty when all is well.
    QString reason;
    QString server;  // the server's address as the user sets it
};

// A paper size a queue prints on, in hundredths of a millimetre as in
// portrait, with the border the queue cannot print on it.
struct Media {
    int width = 0;
    int length = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
};

// What a queue says of itself.
struct QueueInfo {
    Media defaultMedia;      // width 0: it names none
    bool landscape = false;  // its own default orientation
    QList<Media> media;      // the fixed sizes it offers
    // Sizes of one's own: the smallest and largest (width, length) and the
    // border on them; none when it takes none.
    std::optional<Media> customMin, customMax;

    // The offered size within a millimetre of width x length (either way
    // round), else a size of one's own within the range.
    std::optional<Media> find(int width, int length) const;
};

// The print server's answer to "which queues are there?", or about one
// queue.
struct Queues {
    Reply reply;                     // how the server met the question
    QStringList names;               // in the server's order, "name/instance" for an instance
    QString defaultName;             // the user's or the server's default; empty: none
    QHash<QString, QueueInfo> info;  // by queue name, without instance

    // What the queue of a printer ("name", or "name/instance" as a user's
    // saved instance is named) said.
    const QueueInfo* of(const QString& printer) const;
    bool answered() const { return reply.reach == Reach::Answered; }
};

// Asks the server of the calling thread now and waits for the answer, at
// most AnswerMs; one that did not come in time says so (Silent). The list
// says of each queue what the printer choice shows: its name, its default
// paper and orientation, and which one is the default; not its papers.
Queues queues();
// What the queue of the printer says of itself, its papers with it; asked
// of that queue alone, waiting as queues() does. Its name is the only one
// listed when the server has it.
Queues queue(const QString& printer);

// What a question without waiting asks for.
enum class Asked {
    List,     // as queues()
    Default,  // the default queue as queue() tells of it: the user's own
              // where the server has it, else the server's, else its first
};

// A question asked without waiting: `answer` runs on the calling thread's
// event loop once the answer is there, never after the question is gone.
class QueuesQuestion {
  public:
    explicit QueuesQuestion(std::function<void(const Queues&)> answer, Asked asked = Asked::List);
    ~QueuesQuestion();
    QueuesQuestion(const QueuesQuestion&) = delete;
    QueuesQuestion& operator=(const QueuesQuestion&) = delete;
    // The answer, waited for until a little after AnswerMs from the asking;
    // nothing when none came by then.
    std::optional<Queues> wait();
    // The answer when it is there already; nothing yet otherwise.
    std::optional<Queues> done() const;
    // Milliseconds since the answer came; -1 while none is there.
    qint64 answerAge() const;

  private:
    struct State;
    std::shared_ptr<State> state_;
    std::unique_ptr<QObject> receiver_;
};

// The PWG name of a paper width x length (hundredths of a millimetre): a
// standard size within a millimetre is sent by its own name, as a queue
// that gives A5 as 421 x 595 points means A5; any other size is one of
// one's own ("custom_..."). Empty for none.
QByteArray mediaName(int width, int length);

// The queue's name of a listed printer: without a saved instance.
QString queueName(const QString& printer);

// "Der Druckdienst antwortet nicht", with the way to print without it.
QString silentServer();
// "Es läuft kein Druckdienst": nothing listens at the server's address.
QString noServer();
// The server's name `server` ("name:port") is not known, with the way to
// print without it.
QString unknownServer(const QString& server);
// "Der Druckdienst „…“ ist nicht zu finden: der Namensdienst, …, antwortet
// nicht": the server's name could not be looked up (the network is down);
// noNameService() adds the way to print without it.
QString noNameServiceOff(const QString& server);
QString noNameService(const QString& server);
// "Der Druckdienst „…“ ist über das Netzwerk nicht erreichbar": no route
// leads to it; unreachableServer() adds the way to print without it.
QString unreachableOff(const QString& server);
QString unreachableServer(const QString& server);
// "Die Verbindung zum Druckdienst brach während der Übergabe ab; ": the
// start of what is said of a print whose connection broke off.
QString brokenOff();
// The connection broke off, and the print does not happen.
QString brokenServer();
// "Die Antwort des Druckdienstes war zu groß und wurde nicht gelesen": an
// answer larger than any real one; tooLargeAnswer() adds the way to print
// without the server.
QString tooLargeOff();
QString tooLargeAnswer();
// The server answered the document's head before the document went out,
// not refusing the job in words of its own; `why` is its answer.
QString endedBeforeDocument(const QString& why);
// The server at `server` wants a login the program cannot give; `printer`
// the printer concerned, if any.
QString loginWanted(const QString& server, const QString& printer = QString());
// Whether a job on the queue would be lost (it takes none, it is gone, the
// server is not there); the reason is empty when it takes jobs. Waits at
// most AnswerMs.
Reply refusal(const QString& printer);
// Exchanges with the print server under way, on any thread: an exchange
// ends within its deadline, and none is left waiting after it.
int exchangesRunning();

}  // namespace print::cups
