// The terms shown by the TGM browser: each term a top-level row, its relations its children,
// every node tickable. The nodes lie in one flat list in display order (a term, then its
// relations), so showing a section of a thousand terms makes no object per node and frees them
// all at once.
#pragma once

#include <QAbstractItemModel>
#include <QString>
#include <vector>

class TgmTermModel final : public QAbstractItemModel {
public:
    static constexpr int TagRole = Qt::UserRole + 1;
    static constexpr int GreyRole = Qt::UserRole + 2;

    struct Node {
        QString text;
        QString tag;     // a term's notes, for the notes pane
        int parent = -1; // the term of a relation; -1 for a term
        int row = 0;
        int children = 0;
        bool grey = false;
        bool bold = false;
        bool ticked = false;
    };

    // Collects the nodes of the next display; `commit` shows them in place of the current ones.
    class Builder {
    public:
        void addTerm(QString text, QString tag, bool grey, bool bold);
        // A relation of the term added last.
        void addRelation(QString text, bool grey);
        // The node that the next addTerm makes.
        int next() const { return int(nodes_.size()); }

    private:
        friend class TgmTermModel;
        std::vector<Node> nodes_;
        std::vector<int> terms_;
    };

    using QAbstractItemModel::QAbstractItemModel;

    void commit(Builder&& built);
    // Every node in display order.
    int nodeCount() const { return int(nodes_.size()); }
    QModelIndex indexOfNode(int node) const;
    void untickAll();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const Node* node(const QModelIndex& index) const;

    std::vector<Node> nodes_;
    std::vector<int> terms_; // the node of each top-level row
};
