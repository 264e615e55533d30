#pragma once
#include "engine/textlistmodel.h"

namespace corvane {

// The results list: one column headed "Results"; every row counts as checked.
class ResultsModel : public TextListModel
{
    Q_OBJECT
public:
    explicit ResultsModel(QObject *parent = nullptr) : TextListModel(QString(), parent) {}
};

} // namespace corvane
