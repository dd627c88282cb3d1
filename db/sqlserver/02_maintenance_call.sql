-- Balvora: Maintenance call flag, one row per station. Run on the ERP database.
-- Generated from the station's table declarations; keep in step with src/data/tablelayout.cpp.

CREATE TABLE CHAMADO_MANUTENCAO (
    COD_CHAMADO INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    FILIAL VARCHAR(2),
    ID_MAQUINA VARCHAR(10),
    STATUS VARCHAR(1)
)
GO

CREATE INDEX IX_CHAMADO_MANUTENCAO_MAQUINA ON CHAMADO_MANUTENCAO (FILIAL, ID_MAQUINA)
GO

