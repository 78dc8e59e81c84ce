#pragma once
// A value, or the words that say why there is none.
#include <QString>

#include <utility>
#include <variant>

namespace lrf {

// What a reading gives when its failure is told rather than thrown: the value, or why there is none, in
// the words the report shows. A failure that ends the job is still an exception.
template <class T> class Outcome {
public:
    Outcome() = default; // an empty value
    Outcome(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    static Outcome Failed(QString why) {
        Outcome failed;
        failed.state_.template emplace<1>(std::move(why));
        return failed;
    }

    bool Ok() const { return state_.index() == 0; }
    // Only when Ok().
    const T& Value() const { return std::get<0>(state_); }
    T& Value() { return std::get<0>(state_); }
    // Why there is no value; empty when there is one.
    QString Failure() const { return Ok() ? QString() : std::get<1>(state_); }

private:
    std::variant<T, QString> state_;
};

} // namespace lrf
