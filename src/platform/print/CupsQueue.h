#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QObject;

// What the print system says of its queues. Every question goes to the
// print server on a connection of its own that gives up AnswerMs after it
// was opened: a server that takes the connection and never answers holds
// nobody for longer. The reasons are German sentences for the print error
// message.
namespace print::cups {

// How long the program waits for an answer of the print server.
constexpr int AnswerMs = 2500;

// The print server's answer to "which queues are there?".
struct Queues {
    bool serverThere = false;  // something takes the connection where the server should be
    bool answered = false;     // and it answered in time
    QStringList names;         // in the server's order
    QString defaultName;       // the user's or the server's default; empty: none
};

// Asks the server of the calling thread now.
Queues queues();

// The same question asked off the calling thread, so that it waits for
// nothing: `answer` runs on the calling thread's event loop once the answer
// is there, never after the question is gone.
class QueuesQuestion {
  public:
    explicit QueuesQuestion(std::function<void(const Queues&)> answer);
    ~QueuesQuestion();
    QueuesQuestion(const QueuesQuestion&) = delete;
    QueuesQuestion& operator=(const QueuesQuestion&) = delete;
    // The answer, waited for until a little after AnswerMs from the asking;
    // nothing when none came by then.
    std::optional<Queues> wait();
    // The answer when it is there already; nothing yet otherwise.
    std::optional<Queues> done() const;

  private:
    struct State;
    std::shared_ptr<State> state_;
    std::unique_ptr<QObject> receiver_;
};

// "Der Druckdienst antwortet nicht": the server is stopped or gave no answer.
QString silentServer();
// Empty when the queue is there and takes jobs; else why a job would be lost.
QString refusal(const QString& printer);
// Why the print system refused the last request of this thread (the job Qt
// has just handed over); empty when it took it.
QString lastRefusal(const QString& printer);

}  // namespace print::cups
