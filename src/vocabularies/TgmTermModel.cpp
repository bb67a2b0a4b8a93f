/*
 * A two-level Qt item model of terms and their relations, stored flat. Builder appends each term
 * followed by its relations to one node vector and records each term's node number in terms_.
 * commit swaps the built vectors in inside a model reset. Every index carries its node number as
 * internal id, so a node is found in constant time. A relation's node number is its term's plus
 * one plus its row, which holds because addRelation only appends to the last term added. Only the
 * check state can be set.
 */
#include "vocabularies/TgmTermModel.h"

#include <QBrush>
#include <QFont>

#include "vocabularies/NewsCodes.h"

void TgmTermModel::Builder::addTerm(QString text, QString tag, bool grey, bool bold)
{
    Node node;
    node.text = std::move(text);
    node.tag = std::move(tag);
    // A term's row is its position among the terms, and terms_ maps that row back to the term's
    // node number.
    node.row = int(terms_.size());
    node.grey = grey;
    node.bold = bold;
    terms_.push_back(int(nodes_.size()));
    nodes_.push_back(std::move(node));
}

void TgmTermModel::Builder::addRelation(QString text, bool grey)
{
    // A relation belongs to the last term added, so addTerm must come first: with terms_ empty,
    // back() is undefined.
    const int term = terms_.back();
    Node node;
    node.text = std::move(text);
    node.parent = term;
    // The row is the term's child count before the increment. A term at node 4 with two relations
    // gives nodes 5 (row 0) and 6 (row 1).
    node.row = nodes_[size_t(term)].children++;
    node.grey = grey;
    nodes_.push_back(std::move(node));
}

void TgmTermModel::commit(Builder&& built)
{
    beginResetModel();
    // Swapping hands the old nodes to the builder; views see the change only through the reset
    // signals around it.
    nodes_.swap(built.nodes_);
    terms_.swap(built.terms_);
    endResetModel();
    // The old nodes go with the builder.
}

QModelIndex TgmTermModel::indexOfNode(int node) const
{
    if (node < 0 || node >= nodeCount())
        return {};
    // The node's stored row is used, so the index matches the one index() builds for the same
    // node.
    return createIndex(nodes_[size_t(node)].row, 0, quintptr(node));
}

void TgmTermModel::untickAll()
{
    for (int n = 0; n < nodeCount(); ++n)
        if (nodes_[size_t(n)].ticked) {
            nodes_[size_t(n)].ticked = false;
            const QModelIndex at = indexOfNode(n);
            emit dataChanged(at, at, {Qt::CheckStateRole});
        }
}

const TgmTermModel::Node* TgmTermModel::node(const QModelIndex& index) const
{
    // An index from another model, or with an id beyond the nodes, is treated as no node.
    if (!index.isValid() || index.model() != this || index.internalId() >= nodes_.size())
        return nullptr;
    return &nodes_[index.internalId()];
}

QModelIndex TgmTermModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row < int(terms_.size()) ? createIndex(row, 0, quintptr(terms_[size_t(row)])) : QModelIndex();
    const Node* term = node(parent);
    // Relations have a parent, so they never have children of their own.
    if (!term || term->parent >= 0 || row >= term->children)
        return {};
    // A term's relations follow it.
    return createIndex(row, 0, parent.internalId() + 1 + quintptr(row));
}

QModelIndex TgmTermModel::parent(const QModelIndex& child) const
{
    const Node* n = node(child);
    // A term's parent is -1, so its parent is the invalid root index.
    return n && n->parent >= 0 ? indexOfNode(n->parent) : QModelIndex();
}

int TgmTermModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(terms_.size());
    const Node* n = node(parent);
    // Only column 0 has children.
    return n && parent.column() == 0 ? n->children : 0;
}

int TgmTermModel::columnCount(const QModelIndex&) const { return 1; }

QVariant TgmTermModel::data(const QModelIndex& index, int role) const
{
    const Node* n = node(index);
    if (!n)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return n->text;
    case Qt::CheckStateRole:
        return n->ticked ? Qt::Checked : Qt::Unchecked;
    case Qt::ForegroundRole:
        // Grey nodes use CodeGrey; others return no brush and keep the view's default colour.
        return n->grey ? QVariant(QBrush(CodeGrey)) : QVariant();
    case Qt::FontRole:
        if (n->bold) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case TagRole:
        return n->tag;
    case GreyRole:
        return n->grey;
    default:
        return {};
    }
}

bool TgmTermModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const Node* n = node(index);
    if (!n || role != Qt::CheckStateRole)
        return false;
    // Any value other than Checked, PartiallyChecked included, unticks the node.
    const bool ticked = value.toInt() == Qt::Checked;
    // Setting the state the node already has succeeds without emitting dataChanged.
    if (n->ticked == ticked)
        return true;
    nodes_[index.internalId()].ticked = ticked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags TgmTermModel::flags(const QModelIndex& index) const
{
    const Node* n = node(index);
    if (!n)
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
    // Lets the view pass over leaves when it expands every term.
    return n->children == 0 ? flags | Qt::ItemNeverHasChildren : flags;
}
